/*
 * Fades labelled scene objects in and out over a delay and a time, one step per Update call, which
 * returns true while the blend is still running. Start or SetProperty gathers the targets through
 * ForEachLabelled into the list shared in FxBlend. The base class listens for removals from its
 * scene, so a target that goes is dropped from that list, and every pass over the targets goes
 * through ForEachLiveTarget, which skips dead ones. When there is a modal level, both blends write
 * its blendFinished and blurredBackgroundAlpha, and set blendFinished true only on the step that
 * ends the fade.
 */
#include "world/FxBlend.h"

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "world/BaseGameObject.h"
#include "world/Level.h"
#include "world/SceneChunks.h"

#include <algorithm>

namespace {

// An object without a sprite is left as it is.
void SetAlpha(Object& object, float alpha) {
    if (RenderChunk* sprite = SceneChunks::Sprite(object)) {
        sprite->alpha = alpha;
    }
}

// Only objects that are also BlendedSymbols have symbols to fade; for any other object this does
// nothing.
void SetSymbolAlpha(Object& object, float alpha) {
    if (auto* symbols = dynamic_cast<BlendedSymbols*>(&object)) {
        symbols->SetSymbolAlpha(alpha);
    }
}

// The sprite and the symbols drawn over it alike.
void SetWholeAlpha(Object& object, float alpha) {
    SetAlpha(object, alpha);
    SetSymbolAlpha(object, alpha);
}

// Throws rather than returning null, so a moving blend on an object without a position fails at
// once. Only FxBlendIn moves targets, hence the name in the message.
PositionChunk& RequirePosition(Object& object) {
    auto* position = dynamic_cast<PositionChunk*>(object.GetChunk(FourCC("POSI"), 0));
    if (position == nullptr) {
        throw Exception("FxBlendIn: %s has no position to move", object.visName.c_str());
    }
    return *position;
}

// A fade whose time is 0 or less is over at once: no step divides by it.
bool StillBlending(float elapsed, float time) {
    return time > 0.0f && elapsed < time;
}

} // namespace

void ForEachLabelled(ObjectsManager& scene, const std::string& label,
                     const std::function<void(Object&)>& f) {
    const uint32_t code = FourCC(label);
    const auto& objects = scene.Objects();
    // By index: f may add objects to the scene.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Object* object = objects[i].get();
        // Null slots and dead objects are skipped, so f only sees live objects with the label's
        // code.
        if (object != nullptr && !object->dead && object->code == code) {
            f(*object);
        }
    }
}

// Registers for removal notices so OnObjectGoing can prune targets; the destructor unregisters
// from the same owner.
FxBlend::FxBlend(ObjectsManager* owner) : Object(owner) {
    if (owner != nullptr) {
        owner->AddRemovalListener(this);
    }
}

FxBlend::~FxBlend() {
    if (owner != nullptr) {
        owner->RemoveRemovalListener(this);
    }
}

// list::remove drops every occurrence of the departing object, so no pointer to it stays in
// targets.
void FxBlend::OnObjectGoing(Object* going) {
    targets.remove(going);
}

void FxBlend::PurgeDeadTargets() {
    targets.remove_if([](const Object* target) { return target->dead; });
}

void FxBlend::AddTarget(Object* target) {
    // Null and duplicate targets are ignored, so an object gathered by both SetProperty and Start
    // is blended only once.
    if (target != nullptr && std::find(targets.begin(), targets.end(), target) == targets.end()) {
        targets.push_back(target);
    }
}

void FxBlend::ForEachLiveTarget(const std::function<void(Object&)>& f) {
    // A copy: killing a target may let it go, which edits the list.
    const std::list<Object*> live = targets;
    for (Object* target : live) {
        // Being alive is not enough: the target must still be in the list, because an earlier call
        // of f may have let it go and removed it.
        if (!target->dead && std::find(targets.begin(), targets.end(), target) != targets.end()) {
            f(*target);
        }
    }
}

FxBlendIn::FxBlendIn(ObjectsManager* owner) : FxBlend(owner) {
    SetCreator(this, 0, 0);
}

// Keys missing from the data keep the defaults (time 2, no move, blurAlpha on, forceAlpha 0);
// unknown keys are skipped. The label's targets are gathered only after every key is read.
void FxBlendIn::SetProperty(const ParconCursor& cursor) {
    std::string label;
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        const std::string k = key.GetListName();
        if (k == "name") {
            label = key.NextString(true, "");
        } else if (k == "time") {
            time = key.NextFloat(true, 0.0f);
        } else if (k == "move") {
            move = key.NextInt(true, 0) != 0;
        } else if (k == "blurAlpha") {
            blurAlpha = key.NextInt(true, 0) != 0;
        } else if (k == "forceAlpha") {
            forceAlpha = key.NextFloat(true, 0.0f);
        }
    }
    // Without a scene or a label there is nothing to gather, but the keys read stay stored.
    if (owner == nullptr || label.empty()) {
        return;
    }
    ForEachLabelled(*owner, label, [this](Object& target) {
        // The sprite starts at forceAlpha while the symbols start hidden. With a nonzero
        // forceAlpha, Update never changes the sprite alpha until the final step sets it to 1.
        SetAlpha(target, forceAlpha);
        SetSymbolAlpha(target, 0.0f);
        if (move) {
            // initialY is raised by the distance because Update places y at initialY + t *
            // moveDistance, so the slide ends exactly at the object's original initialY.
            RequirePosition(target).initialY -= moveDistance;
        }
        AddTarget(&target);
    });
}

// time is stored even for an empty label, but then nothing else changes: no targets are taken and
// delay keeps its old value.
void FxBlendIn::Start(const std::string& label, float startDelay, float blendTime) {
    time = blendTime;
    if (label.empty()) {
        return;
    }
    if (ModalLevel != nullptr) {
        ModalLevel->blendFinished = false;
    }
    if (owner != nullptr) {
        ForEachLabelled(*owner, label, [this](Object& target) {
            // Targets are enabled here but held at alpha 0, so they do not show before the fade
            // begins.
            SetWholeAlpha(target, 0.0f);
            if (auto* object = dynamic_cast<BaseGameObject*>(&target)) {
                object->enabled = true;
            }
            AddTarget(&target);
        });
    }
    if (ModalLevel != nullptr) {
        ModalLevel->blurredBackgroundAlpha = 0.0f;
    }
    delay = startDelay;
}

bool FxBlendIn::Update(float dt) {
    // While the delay runs, the targets are forced back to alpha 0 on every step (unless
    // forceAlpha is set); returning true keeps the blend alive.
    if (delay > 0.0f) {
        if (forceAlpha == 0.0f) {
            ForEachLiveTarget([](Object& target) { SetWholeAlpha(target, 0.0f); });
        }
        delay -= dt;
        return true;
    }
    // Time left over from the step that ends the delay is not carried over: elapsed starts
    // counting on the following step.
    elapsed += dt;
    if (StillBlending(elapsed, time)) {
        // t runs from 0 towards 1. For example, time 2 and elapsed 0.5 give t 0.25, so alpha is
        // 0.25 and, with move, y is 200 pixels below the raised initialY.
        const float t = elapsed / time;
        ForEachLiveTarget([this, t](Object& target) {
            // Only on the first blending step do GameAnim and GameButtonX targets spawn their
            // state effect and play their enable sound. started is set after the pass, so every
            // target of that step still gets them.
            if (!started && (target.name == "GameAnim" || target.name == "GameButtonX")) {
                if (auto* object = dynamic_cast<BaseGameObject*>(&target)) {
                    object->SpawnStateFx(false);
                    Sounds.PlayByName(object->GetEnableSound(), false, 100, 0);
                }
            }
            if (forceAlpha == 0.0f) {
                SetAlpha(target, t);
            }
            if (move) {
                PositionChunk& position = RequirePosition(target);
                position.y = position.initialY + t * moveDistance;
            }
            SetSymbolAlpha(target, t);
        });
        started = true;
        if (ModalLevel != nullptr) {
            if (blurAlpha) {
                ModalLevel->blurredBackgroundAlpha = t;
            }
            ModalLevel->blendFinished = false;
        }
        return true;
    }
    // The final step snaps every target to its end state (full alpha, in place) and records it as
    // enabled in the level flags; returning false ends the blend.
    ForEachLiveTarget([this](Object& target) {
        if (move) {
            PositionChunk& position = RequirePosition(target);
            position.y = position.initialY + moveDistance;
        }
        SetWholeAlpha(target, 1.0f);
        if (GameLevel != nullptr) {
            BaseGameObject::SetLevelFlag(target.visName + "_enabled", 1);
        }
    });
    if (ModalLevel != nullptr) {
        if (blurAlpha) {
            ModalLevel->blurredBackgroundAlpha = 1.0f;
        }
        ModalLevel->blendFinished = true;
    }
    return false;
}

FxBlendOut::FxBlendOut(ObjectsManager* owner) : FxBlend(owner) {
    SetCreator(this, 0, 0);
}

void FxBlendOut::SetProperty(const ParconCursor&) {}

void FxBlendOut::Start(const std::string& startLabel, int32_t startKeepFlag, float startDelay) {
    if (startLabel.empty()) {
        return;
    }
    // An empty label leaves everything as it was, including keepFlag and delay. Only the low byte
    // of the keep flag is stored.
    keepFlag = static_cast<uint8_t>(startKeepFlag & 0xFF);
    label = startLabel;
    if (ModalLevel != nullptr) {
        ModalLevel->blendFinished = false;
    }
    if (owner != nullptr) {
        ForEachLabelled(*owner, label, [this](Object& target) {
            const auto* object = dynamic_cast<const BaseGameObject*>(&target);
            // Disabled objects of these three classes are not taken. They are therefore not faded,
            // and at the end they are neither disabled again nor killed.
            const bool skippedWhenDisabled = target.name == "GameAnim" ||
                                             target.name == "GestureGameElement" ||
                                             target.name == "GameButtonX";
            if (skippedWhenDisabled && object != nullptr && !object->enabled) {
                return;
            }
            AddTarget(&target);
            // A sprite that shows at all is raised to full alpha for the start of the fade. One at
            // alpha 0 or below keeps its alpha here.
            if (RenderChunk* sprite = SceneChunks::Sprite(target);
                sprite != nullptr && sprite->alpha > 0.0f) {
                sprite->alpha = 1.0f;
            }
            SetSymbolAlpha(target, 1.0f);
        });
    }
    if (ModalLevel != nullptr) {
        ModalLevel->blurredBackgroundAlpha = 1.0f;
    }
    delay = startDelay;
}

bool FxBlendOut::Update(float dt) {
    // Unlike FxBlendIn, the delay here does not touch the targets' alpha.
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    // Shows every live target at alpha u, also making its sprite visible. With blurAlpha set, the
    // modal level's blurred background fades alongside.
    const auto showFaded = [this](float u) {
        ForEachLiveTarget([u](Object& target) {
            if (RenderChunk* sprite = SceneChunks::Sprite(target)) {
                sprite->visible = true;
            }
            SetWholeAlpha(target, u);
        });
        if (ModalLevel != nullptr) {
            if (blurAlpha) {
                ModalLevel->blurredBackgroundAlpha = u;
            }
            ModalLevel->blendFinished = false;
        }
    };
    // On the mini-game screen the pieces go on fading through the hold, which still ends on the
    // same step: a location that looked ready while the mini-game held the input would swallow
    // the player's first click.
    const bool leavesMiniGame = ModalLevel != nullptr && blurAlpha;
    elapsed += dt;
    if (StillBlending(elapsed, time)) {
        // Off the mini-game screen, alpha is 1 - elapsed/time; on it, the divisor includes the
        // hold. For example, time 1.5, hold 1.5 and held 0 at elapsed 0.75 give 1 - 0.75/3 = 0.75.
        showFaded(1.0f - elapsed / (leavesMiniGame ? time + held + hold : time));
        return true;
    }
    // Each step of the hold moves dt from hold to held, so time + held + hold stays the original
    // total. The alpha therefore falls on from where the fade left it: with a total of 3, it is
    // 0.5 when the hold begins and 1/3 with 1.0 of the hold left.
    if (leavesMiniGame && hold > 0.0f) {
        hold -= dt;
        held += dt;
        showFaded(std::max(hold, 0.0f) / (time + held + hold));
        return true;
    }
    // On the final step every target goes to alpha 0, and on the mini-game screen the level's
    // blend-out is completed before blendFinished is set.
    ForEachLiveTarget([](Object& target) { SetWholeAlpha(target, 0.0f); });
    if (leavesMiniGame) {
        ModalLevel->EndBlendOut();
    }
    if (ModalLevel != nullptr) {
        ModalLevel->blendFinished = true;
    }
    // Disabling and killing come last, in a pass of their own, since ForEachLiveTarget copes with
    // a Kill that lets a target go from the list.
    ForEachLiveTarget([](Object& target) {
        if (auto* object = dynamic_cast<BaseGameObject*>(&target)) {
            object->enabled = false;
            if (object->killOnDisable) {
                object->Kill();
            }
        }
    });
    return false;
}
