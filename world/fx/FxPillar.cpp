/*
 * Runs the rising effects. RiseIntoPlace waits out a delay, then fades its target in while
 * stepping it toward the end point. On the last step it snaps the target there, plays the landing
 * sound, spawns dust and calls Landed. FxPillar raises its object into place; FxBook flies a book
 * from the machine's slot to its shelf. When due, FxBook opens the librarian's "dialog5", on
 * landing or at a level load.
 */
#include "world/fx/FxPillar.h"

#include "engine/Exception.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/ParticleRenderSystem.h"
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "world/BaseGameObject.h"
#include "world/FxParticles.h"
#include "world/GameModalDialog.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {} // namespace

RiseIntoPlace::RiseIntoPlace(ObjectsManager* owner, float defaultDuration)
    : SceneEffect(owner), duration(defaultDuration) {
    Watch(&target);
}

void RiseIntoPlace::Place(float atX, float atY) {
    // Both the current and the initial position change, so the target starts its move from this
    // point.
    if (PositionChunk* position = Position(target)) {
        position->x = position->initialX = atX;
        position->y = position->initialY = atY;
    }
}

bool RiseIntoPlace::Update(float dt) {
    // A target that is gone ends the effect without any landing.
    if (!Present(target)) {
        return false;
    }
    // During the delay the target stays as Start left it: a pillar invisible below its place, a
    // book fully shown at the slot.
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    elapsed += dt;
    PositionChunk* position = Position(target);
    RenderChunk* sprite = Sprite(target);
    if (elapsed < duration) {
        if (sprite != nullptr) {
            // Alpha rises linearly; with the pillar's 1 second, the target stands at alpha 0.25
            // after 0.25 seconds.
            sprite->alpha = elapsed / duration;
        }
        const float left = duration - elapsed;
        x = Approach(x, endX, left, dt);
        y = Approach(y, endY, left, dt);
        if (position != nullptr) {
            position->x = x;
            position->y = y;
        }
        return true;
    }
    // The last step (or a duration of 0 or less) takes the end values.
    if (sprite != nullptr) {
        sprite->alpha = 1.0f;
    }
    x = endX;
    y = endY;
    if (position != nullptr) {
        position->x = endX;
        position->y = endY;
    }
    Sounds.PlayByName(LandingSound(), false, SoundManager::kFullVolume, 0);
    SpawnDust();
    Landed();
    return false;
}

void RiseIntoPlace::SpawnDust() {
    if (owner == nullptr) {
        return;
    }
    FrameRect frame;
    // Only a sprite picture gives a frame. The dust goes at the end point plus half the "idle"
    // frame's size, so a 64 by 96 frame puts it 32 to the right and 48 down.
    if (const auto* picture = dynamic_cast<const SpriteRenderChunk*>(Sprite(target))) {
        frame = picture->player.GetFrameRect("idle");
    }
    std::unique_ptr<Object> created = owner->CreateObject("FxParticles", true);
    auto* dust = dynamic_cast<FxParticles*>(created.get());
    if (dust == nullptr) {
        throw Exception("%s", "FxParticles is not a particle effect");
    }
    dust->Position().x = endX + static_cast<float>((frame.right - frame.left) / 2);
    dust->Position().y = endY + static_cast<float>((frame.bottom - frame.top) / 2);
    Parcon parser;
    parser.OpenFile(kDust, true);
    dust->Particles().emitter.Load(*parser.Root(), 0);
    dust->Particles().lifeTime = kDustEmission;
    dust->life = kDustLife;
    dust->ResolveDependencies();
    owner->AddObject(std::move(created));
}

FxPillar::FxPillar(ObjectsManager* owner) : RiseIntoPlace(owner, 1.0f) {
    Object::SetCreator(static_cast<OCreator<FxPillar>*>(this), 0, 0);
    Sounds.PlayByName("column_move", false, SoundManager::kFullVolume, 0);
}

void FxPillar::Start(Object* object, float startDelay) {
    target = object;
    if (RenderChunk* sprite = Sprite(target)) {
        sprite->alpha = 0.0f;
    }
    if (const PositionChunk* position = Position(target)) {
        // Place moves the object 128 down first, so the start read next is the lowered point and
        // the end is its old place. An object at y 300 starts at 428 and rises to 300.
        Place(position->x, position->y + kRise);
        startX = x = position->x;
        startY = y = position->y;
        endX = startX;
        endY = startY - kRise;
    }
    delay = startDelay;
}

FxBook::FxBook(ObjectsManager* owner) : RiseIntoPlace(owner, 0.5f) {
    Object::SetCreator(static_cast<OCreator<FxBook>*>(this), 0, 0);
}

void FxBook::Start(Object* object, float startDelay) {
    target = object;
    if (RenderChunk* sprite = Sprite(target)) {
        // The book is fully shown during the delay; once the move begins, Update fades it in from
        // alpha 0.
        sprite->alpha = 1.0f;
    }
    if (target != nullptr) {
        BaseGameObject::SetLevelFlag(target->visName + "_enabled", 1);
    }
    if (const PositionChunk* position = Position(target)) {
        // The shelf position is read as the end point before Place moves the book to the slot.
        endX = position->x;
        endY = position->y;
    }
    Place(kSlotX, kSlotY);
    startX = x = kSlotX;
    startY = y = kSlotY;
    delay = startDelay;
}

std::string FxBook::BookName(int32_t cards) {
    return "book" + std::to_string(cards);
}

bool FxBook::DialogueDue(const std::string& book) {
    return BaseGameObject::GetLevelFlag(book + "_enabled") != 0 &&
           BaseGameObject::GetLevelFlag(book) == 0 &&
           BaseGameObject::GetGlobalFlag("z5-library-in:dialog3_killed") == 0 &&
           BaseGameObject::GetGlobalFlag("z5-library-in:machine_actCards") < 4 &&
           BaseGameObject::GetLevelFlag("dialog5_killed") == 0;
}

void FxBook::OpenDueDialogue(ObjectsManager& level) {
    // The machine names its books by their card, from the first.
    for (int32_t cards = 1;; ++cards) {
        const std::string book = BookName(cards);
        const auto& objects = level.Objects();
        const bool present = std::any_of(objects.begin(), objects.end(), [&book](const auto& o) {
            return o != nullptr && !o->dead && o->visName == book;
        });
        if (!present) {
            return;
        }
        if (DialogueDue(book)) {
            // One dialogue, however many books stand; after the location's first moments, in
            // which the things already taken are let go, so that none shows behind the words.
            OpenDialogue(level, kLoadDelay);
            return;
        }
    }
}

void FxBook::Landed() {
    // Only a book whose flags make the dialogue due opens it, and without delay, since the
    // location is already on screen.
    if (owner == nullptr || target == nullptr || !DialogueDue(target->visName)) {
        return;
    }
    OpenDialogue(*owner, 0.0f);
}

void FxBook::OpenDialogue(ObjectsManager& scene, float delay) {
    std::unique_ptr<Object> created = scene.CreateObject("GameModalDialog", true);
    auto* dialog = dynamic_cast<GameModalDialog*>(created.get());
    if (dialog == nullptr) {
        throw Exception("%s", "GameModalDialog is not a dialogue object");
    }
    dialog->visName = "dialog5";
    dialog->killOnDisable = true;
    // "dialog5_killed" is the level flag that DialogueDue reads, so once it is recorded the
    // dialogue is no longer due.
    dialog->AddDisableFlag("dialog5_killed");
    dialog->AddDisableFlag("dialog3_killed");
    scene.AddObject(std::move(created));
    dialog->SetFileName(kDialogue, false);
    dialog->SetDelay(delay);
}
