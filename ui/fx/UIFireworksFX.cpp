/*
 * Runs a fireworks show as a UI object. SetProperty parses up to five particle files into effect
 * slots and reads the launch gap. Each Update counts down to the next launch. Launch loads a
 * randomly chosen parsed effect into the next of the twelve emitters in turn, places it in the
 * left or right strip, starts a short burst and plays the bang. Update then advances every loaded
 * emitter, and Draw draws them.
 */
#include "ui/fx/UIFireworksFX.h"

#include "engine/Random.h"
#include "media/SoundManager.h"

#include <string>

UIFireworksFX::UIFireworksFX(ObjectsManager* owner) : UIObject(owner) {
    SetCreator(static_cast<OCreator<UIFireworksFX>*>(this), 0, 0);
}

UIFireworksFX::~UIFireworksFX() = default;

void UIFireworksFX::SetProperty(const ParconCursor& cursor) {
    UIObject::SetProperty(cursor);
    // Returning true marks the key as consumed by this class; false leaves it to others.
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        for (int i = 0; i < kEffects; ++i) {
            // The key's number maps to a slot one lower, so "particles3" fills effects[2]; a key
            // given twice replaces the earlier parse.
            if (key == "particles" + std::to_string(i + 1)) {
                auto parsed = std::make_unique<Parcon>();
                parsed->OpenFile(values.NextString(true, ""), true);
                effects[static_cast<std::size_t>(i)] = std::move(parsed);
                return true;
            }
        }
        if (key == "timeGap") {
            timeGap = values.NextFloat(true, timeGap);
            return true;
        }
        return false;
    });
}

float UIFireworksFX::RandomBetween(float lowest, float highest) {
    // Scales the generator's value into the range, e.g. lowest 0.75 and highest 1.25 with the
    // value at half of kRandomMax give 1.0.
    return lowest + (highest - lowest) * static_cast<float>(Random()) / kRandomMax;
}

void UIFireworksFX::Launch() {
    // Only the given effects are collected, so the pick is even among them: with slots 1 and 4
    // set, given has two entries.
    std::vector<const Parcon*> given;
    for (const std::unique_ptr<Parcon>& effect : effects) {
        if (effect != nullptr) {
            given.push_back(effect.get());
        }
    }
    // With no effect given, nothing is shown, no sound plays and launches stays unchanged.
    if (given.empty()) {
        return;
    }
    const std::size_t pick = static_cast<std::size_t>(Random()) % given.size();
    const auto slot = static_cast<std::size_t>(nextEmitter);
    // Round robin: the thirteenth launch reloads slot 0 whatever it is still drawing.
    nextEmitter = (nextEmitter + 1) % kEmitters;
    ParticleEmitter& emitter = emitters[slot];
    emitter.Load(*given[pick]->Root(), 0);
    // One draw picks the strip and the place in it alike.
    const float across = RandomBetween(0.0f, 2.0f * kSideWidth);
    // across runs from 0 to 268; 100 lands at x 140 on the left, and 150 lands at 850 + 16 = 866
    // on the right.
    emitter.x = across < kSideWidth ? kLeftSide + across : kRightSide + (across - kSideWidth);
    emitter.y = RandomBetween(kTop, kBottom);
    emitter.emitting = true;
    // Update counts this down and stops emission when it runs out.
    bursts[slot] = kBurst;
    ++launches;
    Sounds.PlayByName("fireworks", false, 100, 0);
}

bool UIFireworksFX::Update(float dt) {
    untilNext -= dt;
    // untilNext starts at 0, so the first Update launches at once.
    if (untilNext <= 0.0f) {
        Launch();
        // The next gap is jittered by up to 25% either way: a timeGap of 2 gives 1.5 to 2.5
        // seconds.
        untilNext = timeGap * RandomBetween(0.75f, 1.25f);
    }
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        if (!emitters[i].IsLoaded()) {
            continue;
        }
        // Once the burst is spent, emitting goes false but the emitter still updates, so its
        // particles play out.
        if (bursts[i] > 0.0f) {
            bursts[i] -= dt;
            emitters[i].emitting = bursts[i] > 0.0f;
        }
        emitters[i].Update(dt);
    }
    return true;
}

void UIFireworksFX::Draw() {
    for (ParticleEmitter& emitter : emitters) {
        if (emitter.IsLoaded()) {
            emitter.Draw();
        }
    }
}
