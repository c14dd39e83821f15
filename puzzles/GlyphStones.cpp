/*
 * Runs the glyph-stone game's objects. Places each hold a symbol. Groups gather the places of one
 * group name and take the clicks. Stones gather the groups naming them as parent. One
 * AllStonesMngr gathers the stones and judges the game. Each gathering object collects its parts
 * from the scene's objects when its SetProperty runs, so the parts must be read before whatever
 * gathers them. A click on a group carves a waiting place or counts a miss on the manager. Groups
 * turn complete in Update, and stones turn done once all their groups are. The manager's Update
 * wins when every stone is done, or fails after three misses with no carving between them.
 */
#include "puzzles/GlyphStones.h"

#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "ui/UserInterface.h"
#include "world/GameModalDialog.h"
#include "world/Level.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Loads the screen file into MapGameUI, clearing it first; nothing while the layer is missing.
void LoadMapGameScreen(const char* screen) {
    if (MapGameUI == nullptr) {
        DebugLog("No map-game layer: %s is not shown\n", screen);
        return;
    }
    // The true argument clears the layer first, so each screen loaded here replaces the one
    // before.
    MapGameUI->LoadScene(screen, true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PlacedSymbol

PlacedSymbol::PlacedSymbol(ObjectsManager* owner) : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<PlacedSymbol>*>(this), 0, 0);
}

void PlacedSymbol::SetProperty(const ParconCursor& cursor) {
    // Only the keys below are read: the base object's keys are never passed on, and unknown keys
    // are ignored.
    ForEachParconKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "active") {
            active = values.NextInt(true, 0) != 0;
        } else if (key == "hidden") {
            hidden = values.NextInt(true, 0) != 0;
        } else if (key == "elementsGroupName") {
            groupName = values.NextString(true, "");
        } else if (key == "activationSymbol") {
            activationSymbol = values.NextString(true, "");
        } else if (key == "sprNormal") {
            normal.Load(values.NextString(true, ""));
        } else if (key == "sprNormalOn") {
            normalOn.Load(values.NextString(true, ""));
        } else if (key == "sprDark") {
            dark.Load(values.NextString(true, ""));
        } else if (key == "sprLight") {
            light.Load(values.NextString(true, ""));
        }
    });
    // This runs after all keys are read, so every picture takes the activation symbol as last
    // read, whatever order the data lists the keys in.
    for (AnimPlayer* picture : {&normal, &normalOn, &dark, &light}) {
        picture->SetAnim(activationSymbol);
    }
}

// ---------------------------------------------------------------------------------------------
// PlacedSymbolsGroup

PlacedSymbolsGroup::PlacedSymbolsGroup(ObjectsManager* owner) : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<PlacedSymbolsGroup>*>(this), 0, 0);
}

void PlacedSymbolsGroup::SetProperty(const ParconCursor& cursor) {
    // Base keys come first, then this class's two names, both from the same cursor.
    BaseGameObject::SetProperty(cursor);
    ForEachParconKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "elementsGroupName") {
            groupName = values.NextString(true, "");
        } else if (key == "parentStoneName") {
            parentStoneName = values.NextString(true, "");
        }
    });
    // A second "Data" list may name the group: the places are taken afresh each time.
    symbols.clear();
    // The group registers for removal notices, so a place leaving the scene is dropped from
    // symbols in OnObjectGoing.
    if (owner != nullptr) {
        owner->AddRemovalListener(this);
        for (const auto& object : owner->Objects()) {
            auto* symbol = dynamic_cast<PlacedSymbol*>(object.get());
            // The exact class name keeps out classes derived from PlacedSymbol. Only places
            // already in the scene are found, so places must come before their group in the data.
            if (symbol != nullptr && object->GetClassName() == PlacedSymbol::kClassName &&
                symbol->groupName == groupName) {
                symbols.push_back(symbol);
            }
        }
    }
    initialised = true;
    // Pictures are drawn at 0.7 scale in the level whose id is finalGlyphStone, and at 0.75
    // everywhere else.
    size = ModalLevel != nullptr && ModalLevel->levelId == "finalGlyphStone" ? 0.7f : 0.75f;
}

void PlacedSymbolsGroup::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    // Removing the leaving place keeps symbols free of dangling pointers. The stone link is
    // cleared the same way.
    std::erase(symbols, going);
    if (going == stone) {
        stone = nullptr;
    }
    BaseGameObject::OnObjectGoing(going);
}

bool PlacedSymbolsGroup::AllActive() const {
    return std::all_of(symbols.begin(), symbols.end(),
                       [](const PlacedSymbol* symbol) { return symbol->active; });
}

void PlacedSymbolsGroup::MarkAllActive() {
    for (PlacedSymbol* symbol : symbols) {
        symbol->active = true;
    }
}

void PlacedSymbolsGroup::OnMessage(const void*, uint32_t id, uint32_t param) {
    auto* stones = static_cast<AllStonesMngr*>(manager.Get());
    // Clicks are ignored once the manager has finished, once the game has failed, or while a leave
    // is pending.
    if (manager.Finished() || (stones != nullptr && stones->Failed()) ||
        MiniGameManager::LeaveRequested()) {
        return;
    }
    if (LeftPress(id, param) && MouseOn(*this)) {
        // A complete group answers with the wrong sound but never counts a miss.
        if (complete) {
            PlayFull("carve_wrong");
            return;
        }
        const NormalLevelSystem* system = GameSystem();
        const std::string picked = system != nullptr ? system->selectedSymbol : std::string();
        // This takes the first waiting place, in symbols order, whose symbol equals the picked
        // one. The non-empty test keeps a place with no symbol from ever matching. Example: A is
        // carved, while B and C both wait for the picked symbol; B is carved now, and C waits for
        // the next click.
        const auto waiting =
            std::find_if(symbols.begin(), symbols.end(), [&picked](const PlacedSymbol* symbol) {
                return !symbol->active && !symbol->activationSymbol.empty() &&
                       symbol->activationSymbol == picked;
            });
        if (waiting != symbols.end()) {
            PlayFull("carve_correct");
            (*waiting)->active = true;
            // Carving resets the manager's run of misses while the game is still running.
            if (stones != nullptr) {
                stones->Carved();
            }
        } else {
            PlayFull("carve_wrong");
            // A click with no symbol picked costs nothing.
            if (stones != nullptr && !picked.empty()) {
                stones->Miss();
            }
        }
    }
    // This check runs on every message, not only on presses, so complete also follows places made
    // active elsewhere.
    if (AllActive()) {
        complete = true;
    }
}

bool PlacedSymbolsGroup::Update(float dt) {
    time += dt;
    // complete is recomputed each frame from the places. ActivateAllSymbols marks every place
    // active, so it stays true afterwards.
    complete = AllActive();
    return true;
}

void PlacedSymbolsGroup::Draw() {
    // The scene key "renderBluredBackground" does not hide the groups: they are drawn always.
    const auto place = [](PlacedSymbol& symbol) {
        // A place without a position is drawn at the origin.
        const PositionChunk* position = PositionOf(symbol);
        return position != nullptr ? std::pair{position->x, position->y} : std::pair{0.0f, 0.0f};
    };
    // One pass draws one picture of every carved place, offset by dx and dy, at the group's depth
    // and scale. Uncarved places are skipped.
    const auto pass = [&](AnimPlayer PlacedSymbol::*picture, float dx, float dy, float a) {
        for (PlacedSymbol* symbol : symbols) {
            if (!symbol->active) {
                continue;
            }
            const auto [x, y] = place(*symbol);
            (symbol->*picture).Draw(x + dx, y + dy, kDepth, 0.0f, a, size, 1.0f, 0.0f, kNoTint);
        }
    };
    // The lit pass is drawn first. While the blend is below full alpha, it follows the blend. At
    // full alpha it pulses as |sin(2t)|, going from 0 to 1 and back every π/2 s, about 1.57 s.
    if (complete) {
        pass(&PlacedSymbol::normalOn, 0.0f, 0.0f,
             alpha < 1.0f ? alpha : std::fabs(std::sin(2.0f * time)));
    }
    // The light and dark copies, offset by (1, 2) and (-1, -1), are drawn before the plain
    // picture, which comes last at the place itself.
    pass(&PlacedSymbol::light, 1.0f, 2.0f, alpha);
    pass(&PlacedSymbol::dark, -1.0f, -1.0f, alpha);
    pass(&PlacedSymbol::normal, 0.0f, 0.0f, alpha);
}

// ---------------------------------------------------------------------------------------------
// SingleStoneMngr

SingleStoneMngr::SingleStoneMngr(ObjectsManager* owner) : BaseGameObject(owner) {
    Object::SetCreator(static_cast<OCreator<SingleStoneMngr>*>(this), 0, 0);
}

void SingleStoneMngr::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "stoneName") {
            stoneName = values.NextString(true, "");
        }
    });
    // A definition's "Data" and the scene entry's are read one after the other: the groups and
    // the stone's state are taken afresh from the last.
    groups.clear();
    done = false;
    if (owner != nullptr) {
        owner->AddRemovalListener(this);
        for (const auto& object : owner->Objects()) {
            auto* group = dynamic_cast<PlacedSymbolsGroup*>(object.get());
            if (group != nullptr && object->GetClassName() == PlacedSymbolsGroup::kClassName &&
                group->parentStoneName == stoneName) {
                // Each matching group is pointed back at this stone. Groups must be read before
                // the stone to be found.
                group->stone = this;
                groups.push_back(group);
            }
        }
    }
    // A zero step settles done at once for a stone whose groups are already complete.
    Update(0.0f);
}

void SingleStoneMngr::OnObjectGoing(Object* going) {
    // A leaving group is dropped, so groups never holds a dangling pointer.
    std::erase(groups, going);
    BaseGameObject::OnObjectGoing(going);
}

bool SingleStoneMngr::Update(float) {
    if (done) {
        return true;
    }
    // With no groups, all_of is true, so such a stone is done at its first step. Update never
    // clears done once it is set.
    if (std::all_of(groups.begin(), groups.end(),
                    [](const PlacedSymbolsGroup* group) { return group->complete; })) {
        for (PlacedSymbolsGroup* group : groups) {
            group->MarkAllActive();
        }
        done = true;
    }
    return true;
}

void SingleStoneMngr::ActivateAllSymbols() {
    for (PlacedSymbolsGroup* group : groups) {
        // complete is set directly, and every place is marked active, so the group's next Update
        // keeps complete true.
        group->complete = true;
        group->MarkAllActive();
    }
    done = true;
}

// ---------------------------------------------------------------------------------------------
// AllStonesMngr

AllStonesMngr::AllStonesMngr(ObjectsManager* owner) : MiniGameManager(owner, 2.0f) {
    Object::SetCreator(static_cast<OCreator<AllStonesMngr>*>(this), 0, 0);
}

ManagerLink* AllStonesMngr::LinkOf(Object& piece) {
    // The manager links only to groups; any other piece gets no link.
    auto* group = dynamic_cast<PlacedSymbolsGroup*>(&piece);
    return group != nullptr ? &group->manager : nullptr;
}

void AllStonesMngr::SetProperty(const ParconCursor&) {
    // This runs once: later readings of the manager's data leave the collected stones as they are.
    if (!collectedStones && owner != nullptr) {
        collectedStones = true;
        for (const auto& object : owner->Objects()) {
            if (auto* stone = dynamic_cast<SingleStoneMngr*>(object.get());
                stone != nullptr && object->GetClassName() == SingleStoneMngr::kClassName) {
                stones.push_back(stone);
            }
        }
        CollectPieces(PlacedSymbolsGroup::kClassName);
        // The symbol screen is loaded only when the modal level's type is stone.
        if (ModalLevel != nullptr && ModalLevel->type == "stone") {
            EnsureLayer(MapGameUI);
            LoadMapGameScreen(kStartScreen);
        }
    }
}

void AllStonesMngr::OnObjectGoing(Object* going) {
    std::erase(stones, going);
    MiniGameManager::OnObjectGoing(going);
}

bool AllStonesMngr::WinTest() {
    // With no stones this is true.
    return std::all_of(stones.begin(), stones.end(),
                       [](const SingleStoneMngr* stone) { return stone->done; });
}

void AllStonesMngr::LeaveStones() {
    // The game leaves first, then the closing screen replaces the symbol screen.
    Leave();
    LoadMapGameScreen(kCloseScreen);
}

void AllStonesMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Nothing is taken while a leave is pending or while the modal level's blend is still running.
    if (ModalLevel != nullptr && (LeaveRequested() || !ModalLevel->blendFinished)) {
        return;
    }
    if (finished || Failed()) {
        return;
    }
    // Escape is read from the keyboard's state, so any message arriving while it is pressed
    // leaves.
    if (Keyboard.KeyPressed(kEscape)) {
        LeaveStones();
        return;
    }
    if (!LeftPress(id, param)) {
        return;
    }
    // Example: a press at y 600 never leaves, because it is below 512. A press at y 400 leaves
    // only when it lies outside the backdrop's idle frame widened by 30.
    const std::optional<bool> onBackground = MouseOnBackground("idle", kBackgroundMargin);
    // Without a backdrop a press never leaves; Escape does.
    if (!onBackground || *onBackground || Mouse.y > kLeaveBelowY) {
        return;
    }
    LeaveStones();
}

void AllStonesMngr::OpenFailureDialog() {
    if (GameLevel == nullptr || CurrentPlayer == nullptr) {
        DebugLog("%s", "No game level or profile: no failure dialogue\n");
        return;
    }
    const char* shownFlag = nullptr;
    // The dialogue shows at most twice per profile. The first failure sets the first flag, the
    // second failure sets the second, and later failures show nothing.
    if (CurrentPlayer->GetFlag("global:glyphstoneFailedDialogShown") == 0) {
        shownFlag = "glyphstoneFailedDialogShown";
    } else if (CurrentPlayer->GetFlag("global:glyphstoneFailedDialogShown2") == 0) {
        shownFlag = "glyphstoneFailedDialogShown2";
    } else {
        return;
    }
    std::unique_ptr<Object> created = GameLevel->CreateObject("GameModalDialog", true);
    auto* dialog = dynamic_cast<GameModalDialog*>(created.get());
    // On a failed cast, the created object is destroyed along with created and no flag is set, so
    // the next failure tries again.
    if (dialog == nullptr) {
        DebugLog("%s", "GameModalDialog is not a dialogue: no failure dialogue\n");
        return;
    }
    GameLevel->AddObject(std::move(created));
    dialog->SetFileName(kFailureDialog, false);
    dialog->SetDelay(0.0f);
    // The flag is set only once the dialogue is in the level.
    CurrentPlayer->SetFlag("global", shownFlag, 1);
}

// The frame's order with the stones' own end: a failure opens its dialogue after the delay, a
// win marks every place carved then, and only then sets its flags and sound.
bool AllStonesMngr::Update(float dt) {
    // A win clears the misses, so Failed stays false for the rest of the end. No win is taken
    // while the close flag is set.
    if (!finished && WinTest() && !CloseFlagSet()) {
        misses = 0;
        finished = true;
    }
    // Three misses, one more than kMostMisses, end the game and set the modal level's returnFlag.
    if (Failed()) {
        finished = true;
        if (ModalLevel != nullptr) {
            ModalLevel->returnFlag = true;
        }
    }
    if (!finished) {
        return true;
    }
    // The end waits out winDelay, counted down by dt each frame, before it acts.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    if (Failed()) {
        OpenFailureDialog();
        if (ModalLevel != nullptr) {
            ModalLevel->returnFlag = true;
        }
    }
    // On a win, every stone's places are carved, the completion flag is set, the sound plays, the
    // level is marked won and the closing screen is loaded.
    if (!Failed() && !CloseFlagSet()) {
        for (SingleStoneMngr* stone : stones) {
            stone->ActivateAllSymbols();
        }
        SetCompletionFlag();
        PlayFull("game_won");
        if (ModalLevel != nullptr) {
            ModalLevel->won = true;
        }
        LoadMapGameScreen(kCloseScreen);
    }
    // Both a win and a failure arm the leave on the mini-game system.
    if (NormalLevelSystem* system = MiniGameSystem()) {
        system->leaveArmed = true;
    }
    return false;
}
