/*
 * A clock-door mini-game in which holes take coloured keys from the cursor and give them back,
 * while a manager lights a circle for each key set in a goal hole. Each ClockGameSlot reaches its
 * manager through its ManagerLink. On a left press, a hole takes the held item if it equals its
 * activator, then calls SetColour(activator, true) when it is a goal. With nothing held, it hands
 * its key back and calls SetColour(activator, false). The manager finds its holes and the three
 * circles in SetProperty, and leaves on Escape or on a click off the background. In Update it
 * turns a win into the completion flag and the end of the game.
 */
#include "puzzles/ClockDoor.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "world/GameAnim.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"

#include <string>

// ---------------------------------------------------------------------------------------------
// ClockGameSlot

ClockGameSlot::ClockGameSlot(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<ClockGameSlot>*>(this), 0, 0);
}

void ClockGameSlot::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "goal") {
            goal = values.NextInt(true, 0) != 0;
        } else if (key == "regionFromCenter") {
            // The radius is cut to a whole number first, so 12.7 gives a square from -12 to 12
            // around the hole's origin. Without a "COLI" chunk the value is read and ignored.
            const auto r = static_cast<float>(static_cast<int32_t>(values.NextFloat(true, 0.0f)));
            if (auto* collision = dynamic_cast<CollisionChunk*>(GetChunk(FourCC("COLI"), 0))) {
                collision->left = collision->top = -r;
                collision->right = collision->bottom = r;
            }
        }
    });
    // The hole starts empty: its visible sprite is what Holding later reads as a key in place.
    if (SpriteRenderChunk* sprite = SpriteOf(*this)) {
        sprite->visible = false;
    }
}

void ClockGameSlot::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameButtonX::OnObjectGoing(going);
}

bool ClockGameSlot::Holding() {
    const SpriteRenderChunk* sprite = SpriteOf(*this);
    return sprite != nullptr && sprite->visible;
}

void ClockGameSlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Only a left press is handled, and only during a mini-game whose linked manager is unfinished
    // and has no leave pending.
    if (ModalLevel == nullptr || manager.Get() == nullptr || manager.Finished() ||
        MiniGameManager::LeaveRequested() || !LeftPress(id, param)) {
        return;
    }
    const std::string held = HeldItemName();
    bool onHole = MouseOn(*this);
    if (!onHole && !held.empty()) {
        // A key on the cursor is drawn down and right of the mouse: the hole takes it there.
        const auto* collision = dynamic_cast<const CollisionChunk*>(GetChunk(FourCC("COLI"), 0));
        onHole =
            collision != nullptr && collision->Contains(Mouse.x - kHeldSlack, Mouse.y - kHeldSlack);
    }
    if (!onHole) {
        return;
    }
    auto* door = static_cast<ClockDoorGameMngr*>(manager.Get());
    SpriteRenderChunk* sprite = SpriteOf(*this);
    if (!held.empty()) {
        // A wrong item is refused with a sound and stays on the cursor.
        if (held != activator) {
            PlayFull("warning");
            return;
        }
        PlayFull("key_unlock");
        if (NormalLevelSystem* system = GameSystem()) {
            system->DropHeldItem();
        }
        if (sprite != nullptr) {
            sprite->visible = true;
        }
        if (goal) {
            door->SetColour(activator, true);
        }
        return;
    }
    // With nothing held, a click only returns a key already in the hole, and only one of the three
    // librarian keys.
    if (!Holding()) {
        return;
    }
    if (activator != "librarian_key_green" && activator != "librarian_key_red" &&
        activator != "librarian_key_blue") {
        return;
    }
    // If the key cannot go back on the cursor, the hole keeps it and the circle stays as it was.
    if (!HoldItemBack(activator)) {
        return;
    }
    // Taking a key out turns its circle off whether or not this hole is a goal.
    door->SetColour(activator, false);
    sprite->visible = false;
}

// ---------------------------------------------------------------------------------------------
// ClockDoorGameMngr

ClockDoorGameMngr::ClockDoorGameMngr(ObjectsManager* owner) : MiniGameManager(owner, 0.0f) {
    Object::SetCreator(static_cast<OCreator<ClockDoorGameMngr>*>(this), 0, 0);
}

ManagerLink* ClockDoorGameMngr::LinkOf(Object& piece) {
    auto* hole = dynamic_cast<ClockGameSlot*>(&piece);
    return hole != nullptr ? &hole->manager : nullptr;
}

// Circles are looked for only among objects whose class is exactly GameAnim; a later circle with
// the same name replaces an earlier one. Setting armed is what lets Update test for a win.
void ClockDoorGameMngr::SetProperty(const ParconCursor&) {
    CollectPieces(ClockGameSlot::kClassName);
    if (owner != nullptr) {
        for (const auto& object : owner->Objects()) {
            auto* circle = dynamic_cast<GameAnim*>(object.get());
            if (circle == nullptr || object->GetClassName() != GameAnim::kClassName) {
                continue;
            }
            if (circle->visName == "blue_circle") {
                blueCircle = circle;
            } else if (circle->visName == "red_circle") {
                redCircle = circle;
            } else if (circle->visName == "green_circle") {
                greenCircle = circle;
            }
        }
    }
    armed = true;
}

void ClockDoorGameMngr::OnObjectGoing(Object* going) {
    // Pointers to removed circles are cleared, so SetColour never touches a removed animation.
    for (GameAnim** circle : {&blueCircle, &redCircle, &greenCircle}) {
        if (*circle == going) {
            *circle = nullptr;
        }
    }
    MiniGameManager::OnObjectGoing(going);
}

// Maps a key name to its colour flag and circle, and any other name changes nothing. A missing
// circle still has its flag set.
void ClockDoorGameMngr::SetColour(std::string_view key, bool on) {
    bool* colour = nullptr;
    GameAnim* circle = nullptr;
    if (key == "librarian_key_green") {
        colour = &greenOn;
        circle = greenCircle;
    } else if (key == "librarian_key_red") {
        colour = &redOn;
        circle = redCircle;
    } else if (key == "librarian_key_blue") {
        colour = &blueOn;
        circle = blueCircle;
    } else {
        return;
    }
    *colour = on;
    if (circle != nullptr) {
        circle->enabled = on;
    }
}

void ClockDoorGameMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (ModalLevel == nullptr || finished || LeaveRequested()) {
        return;
    }
    if (Keyboard.KeyPressed(kEscape)) {
        Leave();
        return;
    }
    if (!LeftPress(id, param)) {
        return;
    }
    // An empty answer never leaves. A click off the background leaves unless it is below
    // kLeaveBelowY.
    const std::optional<bool> onBackground = MouseOnBackground("back", kBackgroundMargin);
    if (onBackground && !*onBackground && !(Mouse.y > kLeaveBelowY)) {
        Leave();
    }
}

bool ClockDoorGameMngr::Update(float dt) {
    // Until SetProperty arms it, or while there is no win and the game is not finished, the
    // manager stays alive and does nothing.
    if (!armed || !(WinTest() || finished)) {
        return true;
    }
    finished = true;
    // The win is recorded only when the close flag is unset, and clearing armed keeps it from
    // being recorded twice.
    if (!CloseFlagSet()) {
        armed = false;
        SetCompletionFlag();
        PlayFull("game_won");
        if (ModalLevel != nullptr) {
            ModalLevel->won = true;
        }
    }
    // Returning false after the delay ends the manager, with the level system told it may leave.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    if (NormalLevelSystem* system = MiniGameSystem()) {
        system->leaveArmed = true;
    }
    return false;
}
