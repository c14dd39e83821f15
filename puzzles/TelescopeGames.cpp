/*
 * Runs three telescope puzzles. A gesture element marks itself taken and gives energy once its
 * gesture is recognised, and the gesture manager wins when its named GestureGameElement is
 * recognised and enabled. TelescopeGameMngr is a search that wins once its MapPiece objects are
 * all gone, and it drops pieces that the profile already counts as taken. TelescopeViewGameMngr
 * lets three buttons toggle glasses whose combination picks a tint and a glyph from kFilterTable;
 * clicking the glyph while it shows solves the view.
 */
#include "puzzles/TelescopeGames.h"

#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/GestureGame.h"
#include "puzzles/MiniGame.h"
#include "puzzles/PuzzleSupport.h"
#include "puzzles/SkillGameSupport.h"
#include "world/BaseGameObject.h"
#include "world/Level.h"
#include "world/Player.h"
#include "world/WorldServices.h"

#include <memory>

namespace {

constexpr const char* kTelescopeRingParticles = "gfx/fx/green_glow_ring.prt";

// Gives one energy point to the current profile; with no profile it only logs.
void AddEnergy() {
    if (CurrentPlayer != nullptr) {
        CurrentPlayer->AddEnergy(1, true);
    } else {
        DebugLog("%s", "No profile: the energy is not given\n");
    }
}

// Shows or hides a scene object of the view, the sprite at once.
void Show(Object* object, bool shown) {
    // Null and objects that are not a BaseGameObject are ignored, since dynamic_cast gives null
    // for both.
    auto* sceneObject = dynamic_cast<BaseGameObject*>(object);
    if (sceneObject == nullptr) {
        return;
    }
    // enabled is what Enabled and the glyph click read; visible hides the sprite in the same
    // frame.
    sceneObject->enabled = shown;
    if (SpriteRenderChunk* sprite = SpriteOf(*sceneObject)) {
        sprite->visible = shown;
    }
}

// The profile records the search's piece of this name taken. Read without entering the flag, so
// that opening the search adds nothing to the profile.
bool PieceTaken(const std::string& piece) {
    // The key is "<level name>:<piece>_killed"; an empty name, no level or no profile counts as
    // not taken.
    return !piece.empty() && GameLevel != nullptr && CurrentPlayer != nullptr &&
           CurrentPlayer->ReadFlag(GameLevel->GetName() + ":" + piece + "_killed") != 0;
}

bool Enabled(const Object* object) {
    const auto* sceneObject = dynamic_cast<const BaseGameObject*>(object);
    return sceneObject != nullptr && sceneObject->enabled;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TelescopeGestureGameElement

TelescopeGestureGameElement::TelescopeGestureGameElement(ObjectsManager* owner) : GameAnim(owner) {
    Object::SetCreator(static_cast<OCreator<TelescopeGestureGameElement>*>(this), 0, 0);
    updateDelay = -1.0f;
}

void TelescopeGestureGameElement::SetProperty(const ParconCursor& cursor) {
    GameAnim::SetProperty(cursor);
    // An object its definition marked dead reads no keys.
    if (dead) {
        return;
    }
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "gestureName") {
            gestureName = key.NextString(true, "");
        } else if (name == "clickMessage") {
            clickMessage = key.NextString(true, "");
        }
    });
}

void TelescopeGestureGameElement::OnGesture(const std::string& gesture) {
    // An empty gesture never matches, even when gestureName is empty.
    if (!gesture.empty() && gesture == gestureName) {
        recognised = true;
    }
}

bool TelescopeGestureGameElement::Update(float dt) {
    GameAnim::Update(dt);
    // The reward runs once: rewarded stays set after the first recognised frame.
    if (!recognised || rewarded) {
        return true;
    }
    rewarded = true;
    PlayFull("lens_gesture");
    float x = 0.0f;
    float y = 0.0f;
    if (const PositionChunk* position = PositionOf(*this)) {
        x = position->x;
        y = position->y;
    }
    // The particles are offset by half the width and height of the frame named by visName.
    if (const SpriteRenderChunk* sprite = SpriteOf(*this)) {
        const FrameRect frame = sprite->player.GetFrameRect(visName);
        x += static_cast<float>(frame.right - frame.left) / 2.0f;
        y += static_cast<float>(frame.bottom - frame.top) / 2.0f;
    }
    SpawnParticles(owner, kTelescopeRingParticles, x, y, 0.2f, 3.0f);
    // Taken and rewarded in one write of the profile.
    Player::WriteGroup write(CurrentPlayer);
    SetLocationFlag(visName + "_killed", 1);
    AddEnergy();
    return true;
}

void TelescopeGestureGameElement::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Only an element the level wired to the HUD answers clicks.
    if (eventReceiver == nullptr || dead || !LeftPress(id, param) || !MouseOn(*this)) {
        return;
    }
    // While a permanent tool is in use, the click belongs to the tool and opens no dialog.
    if (GameLevel != nullptr) {
        const std::optional<std::string> tool = World().PermanentToolInUse();
        if (tool && !tool->empty()) {
            return;
        }
    }
    // A disabled element, or one without clickMessage, ignores the click.
    if (!clickMessage.empty() && enabled) {
        OpenDialog(clickMessage, true, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// TelescopeGestureGameMngr

TelescopeGestureGameMngr::TelescopeGestureGameMngr(ObjectsManager* owner) : Object(owner) {
    Object::SetCreator(static_cast<OCreator<TelescopeGestureGameMngr>*>(this), 0, 0);
}

void TelescopeGestureGameMngr::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "objectName") {
            objectName = key.NextString(true, "");
        }
    });
    // The target is looked up only here and kept as a link, which Update resolves each frame.
    if (!objectName.empty()) {
        target = ObjectLink(FindNamed(owner, objectName));
    }
}

bool TelescopeGestureGameMngr::Update(float) {
    // Only a gesture game element can be won: an object of another class named so is no target.
    const auto* element = dynamic_cast<const GestureGameElement*>(target.In(owner));
    if (element == nullptr || !element->recognised || !element->enabled || done) {
        return true;
    }
    // done keeps the win from being written twice.
    done = true;
    Player::WriteGroup write(CurrentPlayer); // the win's flags and energy in one write
    // Every gesture game of a location sets the same literal flag; the scene's own completion
    // flag, as the frame and the orb record a won game, tells this game's win apart, so that the
    // location can offer it once.
    SetLocationFlag(GestureGameMngr::kWinFlag, 1);
    SetCompletionFlag();
    AddEnergy();
    PlayFull("game_won");
    if (ModalLevel != nullptr) {
        ModalLevel->won = true;
    }
    // Returns false on the frame the win is written; before it, Update returns true.
    return false;
}

// ---------------------------------------------------------------------------------------------
// TelescopeGameMngr

TelescopeGameMngr::TelescopeGameMngr(ObjectsManager* owner) : Object(owner) {
    Object::SetCreator(static_cast<OCreator<TelescopeGameMngr>*>(this), 0, 0);
}

void TelescopeGameMngr::SetProperty(const ParconCursor&) {
    // Later calls find pieces filled and do nothing; a scene with no pieces leaves it empty and is
    // scanned again.
    if (owner == nullptr || !pieces.empty()) {
        return;
    }
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        if (slot == nullptr || slot->GetClassName() != "MapPiece") {
            continue;
        }
        // A piece the profile counts taken stays taken: its count and its "_killed" flag were
        // written together, and a search that a hard end cut short would otherwise count it
        // again. The sky's pieces carry no keys of their own, so their definitions never read
        // the flag.
        if (PieceTaken(slot->visName)) {
            slot->dead = true;
            continue;
        }
        pieces.emplace_back(slot.get());
    }
}

// A piece whose link no longer resolves in the scene is not counted.
std::size_t TelescopeGameMngr::PiecesLeft() const {
    std::size_t left = 0;
    for (const ObjectLink& piece : pieces) {
        if (piece.In(owner) != nullptr) {
            ++left;
        }
    }
    return left;
}

void TelescopeGameMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Leaving through the backdrop ends the search with pieces still left.
    if (!finished && !MiniGameManager::LeaveRequested() && LeaveByBackdrop(id, param)) {
        finished = true;
    }
}

bool TelescopeGameMngr::Update(float dt) {
    // Waits until no piece is left or the player has left.
    if (!finished && PiecesLeft() > 0) {
        return true;
    }
    // concluded makes this run once; the win is recorded only when the close flag is not set,
    // whether the pieces ran out or the player left.
    if (!concluded) {
        concluded = true;
        if (!MiniGameManager::CloseFlagSet()) {
            finished = true;
            SetCompletionFlag();
            PlayFull("game_won");
            if (ModalLevel != nullptr) {
                ModalLevel->won = true;
            }
        }
    }
    // winDelay counts down first; the leave is then requested and Update returns false.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    RequestLeave();
    return false;
}

// ---------------------------------------------------------------------------------------------
// TelescopeViewGameMngr

const std::array<TelescopeViewGameMngr::FilterRow, 8> TelescopeViewGameMngr::kFilterTable = {{
    {true, true, true, 0xFF611F02, 0.75f, "spike"},
    {true, true, false, 0xFF00FF00, 0.5f, "column"},
    {true, false, true, 0xFF0B00FF, 0.5f, "sort"},
    {true, false, false, 0xFF007FFF, 0.5f, "flash"},
    {false, true, true, 0xFFFF0003, 0.5f, nullptr},
    {false, true, false, 0xFFFFFF00, 0.5f, nullptr},
    {false, false, true, 0xFFFF00B1, 0.5f, "shuffle"},
    {false, false, false, 0, 0.0f, nullptr},
}};

TelescopeViewGameMngr::TelescopeViewGameMngr(ObjectsManager* owner) : Object(owner) {
    Object::SetCreator(static_cast<OCreator<TelescopeViewGameMngr>*>(this), 0, 0);
}

// For example, cyan and magenta on with yellow off picks the row whose glyph is "sort"; the table
// holds all eight combinations, and the last row, all off, is also the fallback.
const TelescopeViewGameMngr::FilterRow& TelescopeViewGameMngr::RowOf(bool cyan, bool yellow,
                                                                     bool magenta) {
    for (const FilterRow& row : kFilterTable) {
        if (row.cyan == cyan && row.yellow == yellow && row.magenta == magenta) {
            return row;
        }
    }
    return kFilterTable.back();
}

void TelescopeViewGameMngr::SetProperty(const ParconCursor&) {
    if (owner == nullptr) {
        return;
    }
    // Buttons and the filter are found by visName; an object with code HIDD becomes the glyph and
    // is hidden at once, and with several such objects the last one wins.
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        Object* object = slot.get();
        if (object == nullptr) {
            continue;
        }
        const std::string& name = object->visName;
        if (name == "magneta_button") {
            magentaButton = ObjectLink(object);
        } else if (name == "yellow_button") {
            yellowButton = ObjectLink(object);
        } else if (name == "cyjan_button") {
            cyanButton = ObjectLink(object);
        } else if (name == "filter") {
            filter = ObjectLink(object);
        } else if (object->code == FourCC("HIDD")) {
            glyph = ObjectLink(object);
            Show(object, false);
        }
    }
}

void TelescopeViewGameMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (finished || MiniGameManager::LeaveRequested()) {
        return;
    }
    if (LeaveByBackdrop(id, param)) {
        finished = true;
        return;
    }
    if (!LeftPress(id, param)) {
        return;
    }
    // Glass binds each button's link and on flag by reference, so the loop toggles the manager's
    // own fields.
    struct Glass {
        ObjectLink& button;
        bool& on;
        const char* lit;
    };
    // A press toggles every glass whose button is under the mouse, shows or hides its lit overlay
    // and clears locatingPlayed, so the next match plays the locating sound again.
    for (const Glass& glass : {Glass{magentaButton, magentaOn, "magneta_button_active"},
                               Glass{yellowButton, yellowOn, "yellow_button_active"},
                               Glass{cyanButton, cyanOn, "cyjan_button_active"}}) {
        Object* button = glass.button.In(owner);
        if (button == nullptr || !MouseOn(*button)) {
            continue;
        }
        PlayFull("lens_switching");
        locatingPlayed = false;
        glass.on = !glass.on;
        Show(FindNamed(owner, glass.lit), glass.on);
    }
    Object* hidden = glyph.In(owner);
    // The glyph is enabled only in frames where EvaluateFilter found the matching combination, so
    // only then can it be clicked.
    if (hidden != nullptr && Enabled(hidden) && MouseOn(*hidden)) {
        PlayFull("solve_lens");
        if (const PositionChunk* position = PositionOf(*hidden)) {
            SpawnParticles(owner, kTelescopeRingParticles, position->x, position->y, 0.4f, 3.0f);
        }
        // The click ends the game: the glyph dies and the filter overlay is hidden.
        hidden->dead = true;
        finished = true;
        Show(filter.In(owner), false);
    }
}

void TelescopeViewGameMngr::EvaluateFilter() {
    // Each frame the glyph is hidden and the filter cleared first, then shown again only if the
    // current combination calls for them.
    Object* hidden = glyph.In(owner);
    Show(hidden, false);
    Object* glass = filter.In(owner);
    SpriteRenderChunk* sprite = glass != nullptr ? SpriteOf(*glass) : nullptr;
    if (sprite != nullptr) {
        sprite->alpha = 0.0f;
    }
    const FilterRow& row = RowOf(cyanOn, yellowOn, magentaOn);
    // The all-off row has tint 0 and leaves the filter transparent.
    if (sprite != nullptr && row.tint != 0) {
        sprite->tint = static_cast<int32_t>(row.tint);
        sprite->alpha = row.alpha;
    }
    // The glyph shows only when the row names a glyph equal to the glyph object's visName; rows
    // without a glyph show the tint alone.
    if (hidden == nullptr || row.glyph == nullptr || hidden->visName != row.glyph) {
        return;
    }
    // locatingPlayed makes the sound play once per match, not every frame.
    if (!locatingPlayed) {
        PlayFull("lens_locating");
        locatingPlayed = true;
    }
    Show(hidden, true);
}

bool TelescopeViewGameMngr::Update(float) {
    if (!finished) {
        EvaluateFilter();
        return true;
    }
    // Every lit button overlay is hidden before leaving, whether the view was solved or left.
    for (const char* lit :
         {"cyjan_button_active", "magneta_button_active", "yellow_button_active"}) {
        Show(FindNamed(owner, lit), false);
    }
    // The completion flag is set only when the close flag is not.
    if (!MiniGameManager::CloseFlagSet()) {
        SetCompletionFlag();
    }
    RequestLeave();
    return false;
}
