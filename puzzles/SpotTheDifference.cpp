/*
 * Runs a spot-the-difference game. The player presses a loose thing (a chunk) to pick it up, and
 * it follows the mouse. The player then presses it onto the spot (a slot) whose activator names
 * it. That lays the thing into the picture at the spot's middle, sparks there and counts
 * differencesLeft down. The manager takes the slots as its pieces and links the chunks to itself
 * once. heldObject on the manager is the single carried thing that chunks and slots both read and
 * clear. The win comes when every slot is found, and only then are the slots marked dead. The
 * manager draws the remaining count once the modal level has blended in.
 */
#include "puzzles/SpotTheDifference.h"

#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/BitmapFont.h"
#include "media/ParticleRenderSystem.h"
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "media/StringTable.h"
#include "puzzles/PuzzleSupport.h"
#include "world/FxParticles.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;

} // namespace

// ---------------------------------------------------------------------------------------------
// SpotTheDifferenceGameChunk

SpotTheDifferenceGameChunk::SpotTheDifferenceGameChunk(ObjectsManager* owner)
    : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<SpotTheDifferenceGameChunk>*>(this), 0, 0);
    SetClickSound("pickup");
}

// Null when the link holds nothing or holds a manager of another type.
SpotTheDifferenceGameMngr* SpotTheDifferenceGameChunk::Manager() const {
    return dynamic_cast<SpotTheDifferenceGameMngr*>(manager.Get());
}

void SpotTheDifferenceGameChunk::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    BaseGameObject::OnObjectGoing(going);
}

void SpotTheDifferenceGameChunk::OnMessage(const void*, uint32_t id, uint32_t param) {
    SpotTheDifferenceGameMngr* game = Manager();
    // Once a leave has been requested, things no longer react to presses.
    if (game == nullptr || manager.Finished() || MiniGameManager::LeaveRequested()) {
        return;
    }
    // Only one thing can be carried at a time. A thing already laid into the picture, or dead,
    // cannot be picked up again.
    if (!LeftPressInside(*this, id, param) || game->heldObject != nullptr || dead || laid) {
        return;
    }
    game->heldObject = this;
    if (RenderChunk* sprite = Sprite()) {
        // The resting depth is kept so LayAt can restore it. While carried, the thing draws at the
        // carrying depth and is shown even if it was hidden.
        restingDepth = sprite->zOrder;
        sprite->zOrder = kCarriedDepth;
        sprite->visible = true;
    }
    Sounds.PlayByName(clickSoundName, false, SoundManager::kFullVolume, 0);
}

bool SpotTheDifferenceGameChunk::Update(float dt) {
    BaseGameObject::Update(dt);
    const SpotTheDifferenceGameMngr* game = Manager();
    // While carried, the thing follows the mouse each update. It stops following once the game is
    // finished, even if it is still held.
    if (game != nullptr && !game->finished && game->heldObject == this) {
        if (auto* position = dynamic_cast<PositionChunk*>(GetChunk(FourCC("POSI"), 0))) {
            position->x = Mouse.x;
            position->y = Mouse.y;
        }
    }
    return true;
}

void SpotTheDifferenceGameChunk::LayAt(float x, float y) {
    // laid makes later presses on the thing ignored, so it stays in the picture.
    laid = true;
    if (auto* position = dynamic_cast<PositionChunk*>(GetChunk(FourCC("POSI"), 0))) {
        position->x = x;
        position->y = y;
    }
    if (RenderChunk* sprite = Sprite()) {
        sprite->zOrder = restingDepth;
    }
}

// ---------------------------------------------------------------------------------------------
// SpotTheDifferenceGameSlot

SpotTheDifferenceGameSlot::SpotTheDifferenceGameSlot(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<SpotTheDifferenceGameSlot>*>(this), 0, 0);
    SetClickSound("push");
}

// Gives the frame rectangle of the playing animation, or of "idle" when none plays. Gives an empty
// rectangle when there is no sprite.
FrameRect SpotTheDifferenceGameSlot::FirstFrame() {
    const auto* sprite = dynamic_cast<const SpriteRenderChunk*>(GetChunk(FourCC("SPRT"), 0));
    if (sprite == nullptr) {
        return {};
    }
    const std::string playing = sprite->player.CurrentAnimName();
    return sprite->player.GetFrameRect(playing.empty() ? "idle" : playing);
}

void SpotTheDifferenceGameSlot::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& /*values*/) {
        if (name != "regionFromCenter") {
            return;
        }
        CollisionChunk* collision = Collision();
        if (collision == nullptr) {
            // The COLI chunk must come before this key in the object's definition; otherwise
            // loading stops here.
            throw Exception("%s: regionFromCenter needs its COLI chunk first", visName.c_str());
        }
        // The frame's size around the spot's position, wherever the picture's pivot lies.
        const FrameRect frame = FirstFrame();
        const float halfWidth = static_cast<float>(frame.right - frame.left) / 2.0f;
        const float halfHeight = static_cast<float>(frame.bottom - frame.top) / 2.0f;
        // The region is centred on the position: an 80x40 frame gives (-40,-20) to (40,20).
        collision->left = -halfWidth;
        collision->top = -halfHeight;
        collision->right = halfWidth;
        collision->bottom = halfHeight;
    });
}

void SpotTheDifferenceGameSlot::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameButtonX::OnObjectGoing(going);
}

void SpotTheDifferenceGameSlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    auto* game = dynamic_cast<SpotTheDifferenceGameMngr*>(manager.Get());
    // A slot that is already found ignores all further presses.
    if (game == nullptr || manager.Finished() || found) {
        return;
    }
    if (!LeftPressInside(*this, id, param)) {
        return;
    }
    SpotTheDifferenceGameChunk* held = game->heldObject;
    // The carried thing must be alive and named by this slot's activator. Any other thing stays in
    // hand with no effect.
    if (held == nullptr || held->dead || held->visName != activator) {
        return;
    }
    // The count drops before the position is checked, so it falls even for a slot without a
    // position chunk.
    --game->differencesLeft;
    // The frame's middle offset is (left+right)/2: a frame from -30 to 50 gives an x offset of 10.
    const FrameRect frame = FirstFrame();
    const auto* position = dynamic_cast<const PositionChunk*>(GetChunk(FourCC("POSI"), 0));
    if (position != nullptr) {
        // The thing stays drawn in the picture it completes (the game is about that picture),
        // where the spot's frame has its middle.
        held->LayAt(position->x + static_cast<float>(frame.left + frame.right) * 0.5f,
                    position->y + static_cast<float>(frame.top + frame.bottom) * 0.5f);
    }
    if (owner != nullptr && position != nullptr) {
        std::unique_ptr<Object> created = owner->CreateObject("FxParticles", true);
        auto* fx = dynamic_cast<FxParticles*>(created.get());
        if (fx == nullptr) {
            throw Exception("%s", "FxParticles is not a particle effect");
        }
        fx->Position().x = position->x + static_cast<float>(frame.left + frame.right) * 0.5f;
        fx->Position().y = position->y + static_cast<float>(frame.top + frame.bottom) * 0.5f;
        Parcon parser;
        // The particle emitter is read from kFoundParticles. The effect emits for 0.4 s and lives
        // 3 s, placed at the same middle where the thing is laid.
        parser.OpenFile(kFoundParticles, true);
        fx->Particles().emitter.Load(*parser.Root(), 0);
        fx->Particles().lifeTime = 0.4f;
        fx->life = 3.0f;
        fx->ResolveDependencies();
        owner->AddObject(std::move(created));
    }
    found = true;
    // Clearing the held thing lets another one be picked up; the laid thing keeps its place in the
    // picture.
    game->heldObject = nullptr;
    Sounds.PlayByName(clickSoundName, false, SoundManager::kFullVolume, 0);
}

// ---------------------------------------------------------------------------------------------
// SpotTheDifferenceGameMngr

SpotTheDifferenceGameMngr::SpotTheDifferenceGameMngr(ObjectsManager* owner)
    : MiniGameManager(owner, 1.0f) {
    Object::SetCreator(static_cast<OCreator<SpotTheDifferenceGameMngr>*>(this), 0, 0);
}

void SpotTheDifferenceGameMngr::SetProperty(const ParconCursor&) {
    CollectPieces(SpotTheDifferenceGameSlot::kClassName);
    // Slots are collected on every call, but chunksTaken makes the chunk linking happen only once.
    if (chunksTaken || owner == nullptr) {
        return;
    }
    chunksTaken = true;
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        if (slot == nullptr || slot->GetClassName() != SpotTheDifferenceGameChunk::kClassName) {
            continue;
        }
        if (auto* chunk = dynamic_cast<SpotTheDifferenceGameChunk*>(slot.get())) {
            chunk->manager.Attach(*chunk, *this);
        }
    }
}

ManagerLink* SpotTheDifferenceGameMngr::LinkOf(Object& piece) {
    auto* spot = dynamic_cast<SpotTheDifferenceGameSlot*>(&piece);
    return spot != nullptr ? &spot->manager : nullptr;
}

void SpotTheDifferenceGameMngr::OnObjectGoing(Object* going) {
    // Clearing the carried thing when it leaves the scene keeps chunks and slots from reaching a
    // removed object.
    if (going == heldObject) {
        heldObject = nullptr;
    }
    MiniGameManager::OnObjectGoing(going);
}

bool SpotTheDifferenceGameMngr::WinTest() {
    // With no slots, all_of is true, so the game counts as won at once.
    const bool allFound = std::all_of(pieces.begin(), pieces.end(), [](const Object* spot) {
        return static_cast<const SpotTheDifferenceGameSlot*>(spot)->found;
    });
    if (allFound) {
        for (Object* spot : pieces) {
            spot->dead = true;
        }
    }
    return allFound;
}

bool SpotTheDifferenceGameMngr::AcceptsLeave() const {
    // Leaving waits until the modal level has finished blending in.
    return MiniGameManager::AcceptsLeave() && ModalLevel != nullptr && ModalLevel->blendFinished;
}

std::string SpotTheDifferenceGameMngr::CounterText() const {
    return std::string(StringTable::Translate("str.differencesleft")) + ": " +
           std::to_string(differencesLeft);
}

// Clamps and rounds to 0..255: an alpha of 0.5 gives 127.5 + 0.5, truncated to 128.
uint32_t SpotTheDifferenceGameMngr::CounterAlpha(float alpha) {
    if (alpha >= 1.0f) {
        return 255;
    }
    if (alpha <= 0.0f) {
        return 0;
    }
    return static_cast<uint32_t>(alpha * 255.0f + 0.5f);
}

void SpotTheDifferenceGameMngr::Draw() {
    if (ModalLevel == nullptr || !ModalLevel->blendFinished) {
        return;
    }
    if (TooltipFont == nullptr) {
        DebugLog("%s", "No tool-tip font: the differences left are not shown\n");
        return;
    }
    const auto* sprite = dynamic_cast<const RenderChunk*>(GetChunk(FourCC("SPRT"), 0));
    // The counter fades with the manager's own sprite and is drawn opaque without one.
    const float alpha = sprite != nullptr ? sprite->alpha : 1.0f;
    // The alpha goes into the top byte, above white colour channels.
    TooltipFont->DrawText(CounterText(), kCounterX, kCounterY, kCounterDepth,
                          (CounterAlpha(alpha) << 24) | kWhite);
}
