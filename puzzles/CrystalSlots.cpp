/*
 * A crystal altar mini-game, and a looping hint sequence shown in the location. A CrystalSlot
 * takes a held crystal whose name starts with the slot's visName, and each fill is counted on the
 * modal level. The CrystalSlotsMngr wins once every slot is filled, and adds a spark and a sound
 * on the update in which the base manager finishes. A wrong crystal makes the manager refuse and
 * close the game. Outside any mini-game, SequenceAnimMngr shows its SequenceAnimObject steps one
 * at a time in sequenceId order. RestartLocationSequence resets the first such manager in the game
 * level when the altar is left.
 */
#include "puzzles/CrystalSlots.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "world/FxPath.h"
#include "world/GameAnim.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Does nothing for an object without a sprite.
void SetShown(Object& object, bool shown) {
    if (RenderChunk* sprite = SpriteOf(object)) {
        sprite->visible = shown;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CrystalSlot

CrystalSlot::CrystalSlot(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<CrystalSlot>*>(this), 0, 0);
}

void CrystalSlot::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "sequenceId") {
            sequenceId = key.NextInt(true, 0);
        }
    });
    // Runs after the base properties, so the sprite matches filled from the start.
    ShowCrystal(filled);
}

void CrystalSlot::ShowCrystal(bool shown) {
    // crystalShown records the wish; the sprite shows only when the slot is also enabled.
    crystalShown = shown;
    SetShown(*this, shown && enabled);
}

bool CrystalSlot::CrystalShown() {
    const RenderChunk* sprite = SpriteOf(*this);
    return sprite != nullptr && sprite->visible;
}

bool CrystalSlot::Update(float dt) {
    // The base update may show the sprite again, so an empty slot is hidden after it. PreDraw
    // repeats this just before drawing.
    GameButtonX::Update(dt);
    if (!crystalShown) {
        SetShown(*this, false);
    }
    return true;
}

void CrystalSlot::PreDraw() {
    GameButtonX::PreDraw();
    if (!crystalShown) {
        SetShown(*this, false);
    }
}

void CrystalSlot::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameButtonX::OnObjectGoing(going);
}

void CrystalSlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (ModalLevel == nullptr || filled || manager.Finished() ||
        MiniGameManager::LeaveRequested()) {
        return;
    }
    // Only a fresh left-button press counts, and only one inside the slot's collision box while
    // something is held.
    if (id != FourCC("LMBD") || param != KeyboardSystem::kPressed) {
        return;
    }
    const CollisionChunk* collision = Collision();
    if (collision == nullptr || !collision->Contains(Mouse.x, Mouse.y)) {
        return;
    }
    NormalLevelSystem* holder = GameSystem();
    if (holder == nullptr || holder->heldItemName.empty()) {
        return;
    }
    // The held name only has to begin with visName, so a name made of visName plus any suffix
    // fits.
    if (holder->heldItemName.starts_with(visName)) {
        Sounds.PlayByName("crystal_pick", false, SoundManager::kFullVolume, 0);
        filled = true;
        holder->DropHeldItem();
        ShowCrystal(true);
        // crystalsPlaced counts every fill on the modal level, across all slots.
        ++ModalLevel->crystalsPlaced;
        return;
    }
    Sounds.PlayByName("warning", false, SoundManager::kFullVolume, 0);
    // A wrong crystal leaves the slot empty and ends the game with the items put back.
    ShowCrystal(false);
    if (auto* slots = dynamic_cast<CrystalSlotsMngr*>(manager.Get())) {
        slots->Refuse();
    } else {
        // A slot no altar took still gives the items back and ends the game.
        RefreshInventorySlots();
        ModalLevel->returnFlag = true;
        if (ModalLevel->levelSystem != nullptr) {
            ModalLevel->levelSystem->leaveArmed = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CrystalSlotsMngr

CrystalSlotsMngr::CrystalSlotsMngr(ObjectsManager* owner) : MiniGameManager(owner, 2.0f) {
    Object::SetCreator(static_cast<OCreator<CrystalSlotsMngr>*>(this), 0, 0);
}

void CrystalSlotsMngr::SetProperty(const ParconCursor&) {
    CollectPieces(CrystalSlot::kClassName);
}

ManagerLink* CrystalSlotsMngr::LinkOf(Object& piece) {
    auto* slot = dynamic_cast<CrystalSlot*>(&piece);
    return slot != nullptr ? &slot->manager : nullptr;
}

void CrystalSlotsMngr::SetUpPiece(Object& piece, int) {
    auto& slot = static_cast<CrystalSlot&>(piece);
    slot.ShowCrystal(slot.filled);
}

// With no slots collected this is true at once.
bool CrystalSlotsMngr::WinTest() {
    return std::all_of(pieces.begin(), pieces.end(), [](const Object* slot) {
        return static_cast<const CrystalSlot*>(slot)->filled;
    });
}

// For example, (200, 400) and (500, 50) are in the zone, while (500, 400) and (200, 750) are not.
bool CrystalSlotsMngr::InCrystalLeaveZone(float x, float y) {
    return y < 100.0f || (y < 700.0f && (x < 300.0f || x > 700.0f));
}

void CrystalSlotsMngr::HideCrystals() {
    for (Object* slot : pieces) {
        static_cast<CrystalSlot*>(slot)->ShowCrystal(false);
    }
}

// Unlike Refuse, leaving restarts the location's hint sequence. Both hide the crystals and arm the
// level system's leave.
void CrystalSlotsMngr::Leave() {
    HideCrystals();
    RestartLocationSequence();
    MiniGameManager::Leave();
    if (ModalLevel != nullptr && ModalLevel->levelSystem != nullptr) {
        ModalLevel->levelSystem->leaveArmed = true;
    }
}

// Puts the inventory slots back in place instead of restarting the sequence.
void CrystalSlotsMngr::Refuse() {
    HideCrystals();
    RefreshInventorySlots();
    MiniGameManager::Leave();
    if (ModalLevel != nullptr && ModalLevel->levelSystem != nullptr) {
        ModalLevel->levelSystem->leaveArmed = true;
    }
}

bool CrystalSlotsMngr::Update(float dt) {
    if (ModalLevel == nullptr) {
        return false;
    }
    // finished is compared across the base update, so the spark is made only on the update that
    // finishes the game, and not when the close flag is set.
    const bool wasFinished = finished;
    const bool alive = MiniGameManager::Update(dt);
    if (!wasFinished && finished && !CloseFlagSet()) {
        // The win's own light: one spark rising from the altar, and its sound.
        std::unique_ptr<Object> created = ModalLevel->CreateObject("FxPath", true);
        if (auto* spark = dynamic_cast<FxPath*>(created.get())) {
            spark->Start(kWinParticles, 519.0f, 545.0f, 522.0f, 369.0f, 0.5f, 0.0f);
            // The object is handed to the level first; ResolveDependencies is then called through
            // the kept pointer.
            ModalLevel->AddObject(std::move(created));
            spark->ResolveDependencies();
        } else {
            DebugLog("%s", "FxPath is not a spark: the altar's win shows none\n");
        }
        Sounds.PlayByName("light", false, SoundManager::kFullVolume, 0);
    }
    return alive;
}

// ---------------------------------------------------------------------------------------------
// SequenceAnimMngr

SequenceAnimMngr::SequenceAnimMngr(ObjectsManager* owner) : Object(owner) {
    Object::SetCreator(static_cast<OCreator<SequenceAnimMngr>*>(this), 0, 0);
}

SequenceAnimMngr::~SequenceAnimMngr() = default;

void SequenceAnimMngr::SetProperty(const ParconCursor&) {
    // Collecting happens only once. The removal listener lets OnObjectGoing drop steps as they are
    // removed.
    if (collected || owner == nullptr) {
        return;
    }
    collected = true;
    owner->AddRemovalListener(this);
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        Object* object = slot.get();
        // Only objects whose class name is exactly SequenceAnimObject are taken, and each is
        // hidden at once.
        if (object == nullptr || object->GetClassName() != SequenceAnimObject::kClassName) {
            continue;
        }
        auto* step = dynamic_cast<SequenceAnimObject*>(object);
        if (step == nullptr) {
            continue;
        }
        SetShown(*step, false);
        objects.push_back(step);
    }
}

void SequenceAnimMngr::OnObjectGoing(Object* going) {
    std::erase(objects, going);
}

bool SequenceAnimMngr::Update(float dt) {
    // A wait of exactly zero is left alone; otherwise the wait counts down, and may go below zero.
    if (wait != 0.0f) {
        wait -= dt;
    }
    // Example: with stepTime 1 and three steps, steps 0, 1 and 2 each get a second. When
    // currentStep reaches 3 it wraps to 0 and the pause starts, during which nothing shows.
    if (wait <= 0.0f) {
        stepCountdown -= dt;
        if (stepCountdown <= 0.0f) {
            ++currentStep;
            stepCountdown = stepTime;
        }
        if (currentStep >= static_cast<int32_t>(objects.size())) {
            currentStep = 0;
            wait = pause;
        }
    }
    // Steps show only while not waiting, and only when no mini-game is open.
    const bool showing = wait <= 0.0f && ModalLevel == nullptr;
    for (SequenceAnimObject* step : objects) {
        SetShown(*step, showing && step->sequenceId == currentStep);
    }
    return true;
}

void SequenceAnimMngr::Restart() {
    // Sets fixed timings: three seconds blank, then one second per step, with three-second pauses
    // between rounds.
    wait = 3.0f;
    pause = 3.0f;
    currentStep = 0;
    stepCountdown = 1.0f;
    stepTime = 1.0f;
    for (SequenceAnimObject* step : objects) {
        SetShown(*step, false);
    }
}

void RestartLocationSequence() {
    if (GameLevel == nullptr) {
        return;
    }
    // Only the first SequenceAnimMngr of the game level is restarted.
    for (const std::unique_ptr<Object>& slot : GameLevel->Objects()) {
        if (slot != nullptr && slot->GetClassName() == SequenceAnimMngr::kClassName) {
            if (auto* sequence = dynamic_cast<SequenceAnimMngr*>(slot.get())) {
                sequence->Restart();
                return;
            }
        }
    }
}
