/*
 * Runs the map-assembly mini-game through shared state in PuzzleGameMngr. Its held pointer names
 * the piece that follows the mouse, each piece's group lists the pieces joined to it, and each
 * slot's filled flag feeds the win test. A left press picks a piece up and Update moves its group
 * with the mouse. A second press puts it down and joins any piece lying near its fitting spot. A
 * press on the slot that requires the held piece's name places the whole group, and once every
 * slot is filled and the delay has run, the manager writes the profile and requests the leave.
 */
#include "puzzles/MapPlacement.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr const char* kMapPlaceParticles = "gfx/fx/collectible2.prt";

} // namespace

// ---------------------------------------------------------------------------------------------
// PuzzleGameChunk

PuzzleGameChunk::PuzzleGameChunk(ObjectsManager* owner) : UIBitmapButton(owner) {
    Object::SetCreator(static_cast<OCreator<PuzzleGameChunk>*>(this), 0, 0);
    // Default click sound; a "clickSoundName" key read in SetProperty replaces it.
    clickSound = "pick1";
}

void PuzzleGameChunk::SetProperty(const ParconCursor& cursor) {
    UIBitmapButton::SetProperty(cursor);
    // Base button keys are read first; the lambda returns true for the two keys it handles and
    // false for any other.
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "vec") {
            ParconCursor entry = values;
            // Each "vec" entry that is a list holds one axis; entries that are not lists are
            // skipped, and a list named neither "x" nor "y" changes nothing, so an axis not given
            // keeps offset 0.
            while (entry.Next()) {
                const std::optional<ParconList> list = entry.GetList();
                if (!list) {
                    continue;
                }
                ParconCursor axis(list, 0);
                const std::string name = axis.GetListName();
                if (name == "x") {
                    offsetX = axis.NextFloat(true, 0.0f);
                } else if (name == "y") {
                    offsetY = axis.NextFloat(true, 0.0f);
                }
            }
        } else if (key == "clickSoundName") {
            clickSound = values.NextString(true, "");
        } else {
            return false;
        }
        return true;
    });
}

PuzzleGameMngr* PuzzleGameChunk::Manager() const {
    // The cast is static because PuzzleGameMngr::SetProperty is what attaches this link.
    return static_cast<PuzzleGameMngr*>(manager.Get());
}

// Gives this piece and every member of its group one zOrder, so a group changes depth as a whole
// when picked up or put down.
void PuzzleGameChunk::SetGroupDepth(float depth) {
    if (SpriteRenderChunk* sprite = SpriteOf(*this)) {
        sprite->zOrder = depth;
    }
    for (PuzzleGameChunk* member : group) {
        if (SpriteRenderChunk* sprite = SpriteOf(*member)) {
            sprite->zOrder = depth;
        }
    }
}

// Builds the union of both pieces and their groups without duplicates, then gives every piece in
// it every other one. Example: A grouped with B, C alone; Join(A, C) collects {A, C, B}, then A
// gains C, C gains A and B, B gains C. A piece never lists itself, and a piece is not added to a
// group that already holds one of its visName.
void PuzzleGameChunk::Join(PuzzleGameChunk& first, PuzzleGameChunk& second) {
    std::vector<PuzzleGameChunk*> joined = {&first, &second};
    for (PuzzleGameChunk* side : {&first, &second}) {
        for (PuzzleGameChunk* member : side->group) {
            if (std::find(joined.begin(), joined.end(), member) == joined.end()) {
                joined.push_back(member);
            }
        }
    }
    for (PuzzleGameChunk* member : joined) {
        for (PuzzleGameChunk* other : joined) {
            if (other == member) {
                continue;
            }
            const bool named = std::any_of(
                member->group.begin(), member->group.end(),
                [other](const PuzzleGameChunk* kept) { return kept->visName == other->visName; });
            if (!named) {
                member->group.push_back(other);
            }
        }
    }
}

void PuzzleGameChunk::PutDown(PuzzleGameMngr& game) {
    const PositionChunk* mine = PositionOf(*this);
    if (mine != nullptr) {
        // Copied first: joining grows the lists being walked.
        const std::vector<Object*> pieces = game.Pieces();
        for (Object* object : pieces) {
            auto* other = static_cast<PuzzleGameChunk*>(object);
            const PositionChunk* theirs = PositionOf(*other);
            if (other == this || other->dead || theirs == nullptr) {
                continue;
            }
            // Where the other piece would lie if it fitted beside this one: this position less its
            // own offset gives the map origin, plus the other's offset. Example: this at (300,
            // 200) with offset (10, 0), the other with offset (60, 0), gives (350, 200); the other
            // at (345, 212) is 13 away, under 20, so they join.
            const float fitX = mine->x - offsetX + other->offsetX;
            const float fitY = mine->y - offsetY + other->offsetY;
            if (std::hypot(theirs->x - fitX, theirs->y - fitY) < kJoinDistance) {
                Join(*this, *other);
            }
        }
    }
    // After the loop, so that pieces joined just now drop to the lying depth with the rest.
    SetGroupDepth(kLyingDepth);
    game.held = nullptr;
}

void PuzzleGameChunk::OnMessage(const void*, uint32_t id, uint32_t param) {
    PuzzleGameMngr* game = Manager();
    // Ignored once the game is finished or a leave is armed, and for any message that is not a
    // left press inside this piece.
    if (game == nullptr || game->finished || MiniGameManager::LeaveRequested() ||
        !LeftPressInside(*this, id, param)) {
        return;
    }
    if (game->held != this) {
        // A piece already placed cannot be picked up; pressing it only empties the hand.
        if (dead) {
            game->held = nullptr;
            return;
        }
        game->held = this;
        SetGroupDepth(kCarriedDepth);
        return;
    }
    PutDown(*game);
}

bool PuzzleGameChunk::Update(float dt) {
    UIBitmapButton::Update(dt);
    const PuzzleGameMngr* game = Manager();
    PositionChunk* mine = PositionOf(*this);
    if (game == nullptr || game->held != this || mine == nullptr) {
        return true;
    }
    mine->x = Mouse.x;
    mine->y = Mouse.y;
    for (PuzzleGameChunk* member : group) {
        PositionChunk* theirs = PositionOf(*member);
        if (member->dead || theirs == nullptr) {
            continue;
        }
        // The same formula as PutDown's fit, so each member keeps its map offset from the carried
        // piece and the group moves without changing shape.
        theirs->x = Mouse.x - offsetX + member->offsetX;
        theirs->y = Mouse.y - offsetY + member->offsetY;
    }
    return true;
}

void PuzzleGameChunk::OnObjectGoing(Object* going) {
    // Clears the manager link if the manager is what leaves, and drops the leaving object from the
    // group so no pointer to it remains.
    manager.ObjectGoing(going);
    std::erase(group, going);
    UIBitmapButton::OnObjectGoing(going);
}

// ---------------------------------------------------------------------------------------------
// PuzzleGameSlot

PuzzleGameSlot::PuzzleGameSlot(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<PuzzleGameSlot>*>(this), 0, 0);
    SetClickSound("pick1");
}

void PuzzleGameSlot::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "requires") {
            // Compared with the held piece's visName in OnMessage; an empty name never matches
            // there.
            requiredPiece = key.NextString(true, "");
        } else if (name == "regionFromCenter") {
            // Creates or fetches the COLI chunk and centres its box on the slot, kHalfRegion (60)
            // each way.
            auto& region = RequireChunk<CollisionChunk>(FourCC("COLI"));
            region.left = -kHalfRegion;
            region.right = kHalfRegion;
            region.top = -kHalfRegion;
            region.bottom = kHalfRegion;
        }
    });
}

void PuzzleGameSlot::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameButtonX::OnObjectGoing(going);
}

void PuzzleGameSlot::Fill() {
    // The filled flag set here is what WinTest reads and what makes later presses on this slot
    // ignored.
    if (SpriteRenderChunk* sprite = SpriteOf(*this)) {
        sprite->alpha = 1.0f;
        sprite->visible = true;
    }
    filled = true;
}

void PuzzleGameSlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    auto* game = static_cast<PuzzleGameMngr*>(manager.Get());
    if (game == nullptr || game->finished || filled || MiniGameManager::LeaveRequested() ||
        !LeftPressInside(*this, id, param)) {
        return;
    }
    const PuzzleGameChunk* held = game->held;
    // Only a live carried piece whose non-empty name equals requiredPiece is taken; any other
    // press leaves the hand as it is.
    if (held == nullptr || held->dead || held->visName.empty() || held->visName != requiredPiece) {
        return;
    }
    game->PlaceHeld(*this);
}

// ---------------------------------------------------------------------------------------------
// PuzzleGameMngr

PuzzleGameMngr::PuzzleGameMngr(ObjectsManager* owner) : MiniGameManager(owner, 1.0f) {
    Object::SetCreator(static_cast<OCreator<PuzzleGameMngr>*>(this), 0, 0);
}

void PuzzleGameMngr::SetProperty(const ParconCursor&) {
    // A manager whose definition and scene entry both carry "Data" is read twice.
    if (collected || owner == nullptr) {
        return;
    }
    // Set before the walk, so a second read returns at once and nothing is listed twice.
    collected = true;
    // Lets OnMessage removals reach OnObjectGoing, which keeps slots, pieces and held free of
    // removed objects.
    owner->AddRemovalListener(this);
    // Only objects the owner already holds are found, matched by exact class name; unlike
    // CollectPieces, no SetUpPiece call is made.
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        Object* object = slot.get();
        if (object == nullptr || object == this) {
            continue;
        }
        const std::string className = object->GetClassName();
        if (className == PuzzleGameChunk::kClassName) {
            auto& piece = static_cast<PuzzleGameChunk&>(*object);
            piece.manager.Attach(piece, *this);
            pieces.push_back(&piece);
        } else if (className == PuzzleGameSlot::kClassName) {
            auto& place = static_cast<PuzzleGameSlot&>(*object);
            place.manager.Attach(place, *this);
            slots.push_back(&place);
        }
    }
}

ManagerLink* PuzzleGameMngr::LinkOf(Object& piece) {
    auto* chunk = dynamic_cast<PuzzleGameChunk*>(&piece);
    return chunk != nullptr ? &chunk->manager : nullptr;
}

bool PuzzleGameMngr::WinTest() {
    // With no slots std::all_of returns true, so an empty slot list counts as complete.
    return std::all_of(slots.begin(), slots.end(),
                       [](const PuzzleGameSlot* slot) { return slot->filled; });
}

bool PuzzleGameMngr::Update(float dt) {
    // Left unsolved: the frame's delay and leave request, as every game has them.
    if (CloseFlagSet()) {
        return MiniGameManager::Update(dt);
    }
    if (finished) {
        return false;
    }
    if (!WinTest()) {
        return true;
    }
    // winDelay starts at 1.0; with dt 0.5 the first complete frame takes it to 0.5, the next to 0,
    // and the third goes on to the win.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    if (GameLevel == nullptr || ModalLevel == nullptr || CurrentPlayer == nullptr) {
        DebugLog("%s", "The map is complete without a game level, mini-game or profile: no flag "
                       "and no map pieces taken\n");
    } else {
        // The win, the pieces it uses and its reward in one write of the profile.
        Player::WriteGroup write(CurrentPlayer);
        CurrentPlayer->SetFlag(GameLevel->GetName(), ModalLevel->GetName() + "_completed", 1);
        // A map won with fewer than ten pieces leaves none, never a debt.
        const int32_t taken = std::clamp(CurrentPlayer->GetMapPieces(), 0, kMapPieces);
        CurrentPlayer->AddMapPieces(-taken, true);
        GiveMiniGameReward();
    }
    Sounds.PlayByName("map_complete", false, SoundManager::kFullVolume, 0);
    // finished makes presses on pieces and slots ignored from now on and, unless the close flag is
    // set, makes Update return false at once.
    finished = true;
    RequestLeave();
    return false;
}

bool PuzzleGameMngr::InMapTableLeaveZone(float x, float y) {
    // Example: (100, 300) is left of 192 and (500, 610) sits on the lower bound, so both are in
    // the zone; (500, 300) is not.
    return x < 192.0f || x >= 832.0f || y < 50.0f || y >= 610.0f;
}

bool PuzzleGameMngr::AcceptsLeave() const {
    return MiniGameManager::AcceptsLeave() && ModalLevel != nullptr && ModalLevel->blendFinished;
}

bool PuzzleGameMngr::WantsToLeave(uint32_t id, uint32_t param) const {
    if (!MiniGameManager::WantsToLeave(id, param)) {
        return false;
    }
    // Checked after the base so that Escape leaves even with a piece held or under the mouse.
    if (Keyboard.KeyPressed(kEscape)) {
        return true;
    }
    // The pieces hear the press first: one picked up is held now, one put down lies under it.
    return held == nullptr && std::none_of(pieces.begin(), pieces.end(),
                                           [](Object* piece) { return MouseOn(*piece); });
}

void PuzzleGameMngr::OnObjectGoing(Object* going) {
    MiniGameManager::OnObjectGoing(going);
    // The base removes the object from pieces; slots and held belong to this class.
    std::erase(slots, going);
    if (held == going) {
        held = nullptr;
    }
}

void PuzzleGameMngr::PlaceName(const std::string& name) {
    // Slots are matched by their own visName, not by requiredPiece, and dead slots are skipped.
    for (PuzzleGameSlot* slot : slots) {
        if (slot->visName == name && !slot->dead) {
            slot->Fill();
        }
    }
    // Only pieces already marked dead are dropped, so each piece must be marked before its name is
    // placed.
    std::erase_if(pieces,
                  [&name](const Object* piece) { return piece->visName == name && piece->dead; });
}

void PuzzleGameMngr::PlaceHeld(PuzzleGameSlot& slot) {
    // Needs a held piece; PuzzleGameSlot::OnMessage checks for one before calling.
    PuzzleGameChunk& carried = *held;
    for (PuzzleGameChunk* member : carried.group) {
        if (!member->dead) {
            member->dead = true;
            PlaceName(member->visName);
        }
    }
    carried.dead = true;
    PlaceName(carried.visName);
    held = nullptr;
    Sounds.PlayByName("paper_place", false, SoundManager::kFullVolume, 0);
    // The clicked slot is filled even when no slot of the carried piece's name was.
    slot.Fill();
    if (const PositionChunk* position = PositionOf(slot)) {
        // Particles only when the slot has a position chunk.
        SpawnParticles(slot.owner, kMapPlaceParticles, position->x, position->y, 0.1f, 3.0f);
    }
}
