/*
 * A rhythm mini-game in which notes fall down columns and the player clicks the key of a column as
 * a note nears the bottom. RockbandMngr reads the board file, spawns a note in a random column at
 * each spawn interval and clears hittable notes in a pressed column; keys only record the column,
 * and the manager consumes it in its own step. A note that reaches its target below the last row
 * fails the game, and clearing every note wins it, after which the manager sets the modal level's
 * flags and asks to leave. Notes and keys reach the manager through RockbandLink, which tolerates
 * a missing manager. The Organ in the game level starts the game when the held item is one of its
 * activators, and it records wins and rewards in the profile; RockbandLeave lets the player quit
 * through the backdrop.
 */
#include "puzzles/Rockband.h"

#include "engine/Application.h"
#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "engine/ProcessResult.h"
#include "engine/Random.h"
#include "media/ParticleRenderSystem.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/BoardFile.h"
#include "puzzles/Library.h"
#include "puzzles/MiniGame.h"
#include "puzzles/PuzzleSupport.h"
#include "puzzles/SkillGameSupport.h"
#include "ui/InGameFlow.h"
#include "ui/ModalProcesses.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Shown where a note is hit: emitting for 0.1 s and kept for 3 s.
constexpr const char* kNoteSparks = "gfx/fx/collectible3.prt";
// Note art for versions other than 2; kNoteArt2 is the version 2 art, which also plays the "note"
// animation.
constexpr const char* kNoteArt = "gfx\\puzzles\\rockband_object.ani";
constexpr const char* kNoteArt2 = "gfx\\puzzles\\rockband2\\objects.ani";
constexpr float kNoteSparkEmission = 0.1f;
constexpr float kNoteSparkLife = 3.0f;

// The organ of the game level, whose game is the one played.
Organ* PlayingOrgan() {
    // Returns the first Organ among the game level's objects, or null without a game level.
    if (GameLevel == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<Object>& object : GameLevel->Objects()) {
        if (auto* organ = dynamic_cast<Organ*>(object.get())) {
            return organ;
        }
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// RockbandLink

void RockbandLink::Set(RockbandMngr* manager) {
    link = ObjectLink(manager);
}

// The static_cast relies on Set being the only way the link is filled, and Set only takes a
// RockbandMngr.
RockbandMngr* RockbandLink::In(const ObjectsManager* scene) const {
    return static_cast<RockbandMngr*>(link.In(scene));
}

// A key with no link is never finished; a given link whose manager has gone counts as finished, so
// orphaned keys stop reacting.
bool RockbandLink::Finished(const ObjectsManager* scene) const {
    if (!Given()) {
        return false;
    }
    const RockbandMngr* manager = In(scene);
    return manager == nullptr || manager->finished;
}

// ---------------------------------------------------------------------------------------------
// RockbandObject

RockbandObject::RockbandObject(ObjectsManager* owner) : GameAnim(owner) {
    Object::SetCreator(static_cast<OCreator<RockbandObject>*>(this), 0, 0);
}

bool RockbandObject::Update(float dt) {
    GameAnim::Update(dt);
    RockbandMngr* game = manager.In(owner);
    if (game == nullptr || game->finished) {
        return false;
    }
    PositionChunk* position = PositionOf(*this);
    if (position == nullptr) {
        return false;
    }
    // The note's row measured in cells from the board's top; for example, with 6 rows a note
    // becomes hittable once it passes row 4. Once set, hittable is never cleared.
    const float row = (position->y - static_cast<float>(game->offsetY)) /
                      static_cast<float>(RockbandMngr::kCellSize);
    if (row > static_cast<float>(game->rows - 2)) {
        hittable = true;
    }
    const float dx = targetX - position->x;
    const float dy = targetY - position->y;
    if (dx == 0.0f && dy == 0.0f) {
        return true;
    }
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Reaching the bottom snaps the note onto its target, plays the warning sound and fails the
    // whole game.
    if (distance <= kReachedDistance) {
        PlayFull("warning");
        position->x = targetX;
        position->y = targetY;
        game->failed = true;
        return false;
    }
    // A fast note never steps onto or past its target, where it would stand for ever: it stops a
    // pixel short, and its next step finds it within reach of the bottom.
    const float step = std::min(speed * dt, distance - 1.0f);
    // With a distance of 10 and speed times dt of 30, the step is 9, which leaves the note one
    // pixel short.
    position->x += dx / distance * step;
    position->y += dy / distance * step;
    return true;
}

// ---------------------------------------------------------------------------------------------
// RockbandKey

RockbandKey::RockbandKey(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<RockbandKey>*>(this), 0, 0);
}

void RockbandKey::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "columnId") {
            // A key without "columnId" gets column -1.
            column = key.NextInt(true, -1);
        }
    });
}

void RockbandKey::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (manager.Finished(owner) || MiniGameManager::LeaveRequested()) {
        return;
    }
    // The pressed look is cleared on every message and restored only by left-button messages with
    // the mouse inside the key.
    pressedLook = false;
    if (id != KeyboardSystem::kLeftDown) {
        return;
    }
    const bool inside = MouseOn(*this);
    if (param == KeyboardSystem::kPressed && inside) {
        if (RockbandMngr* game = manager.In(owner)) {
            // The manager consumes at most one column per step, so a second press in the same step
            // overwrites the first.
            game->pendingColumn = column;
        }
    }
    pressedLook = inside;
}

bool RockbandKey::Update(float) {
    const RockbandMngr* game = manager.In(owner);
    SpriteRenderChunk* sprite = SpriteOf(*this);
    if (game == nullptr || sprite == nullptr) {
        return true;
    }
    // Version 2 picks a per-column animation; other versions only show or hide the key's sprite.
    if (game->version == 2) {
        const std::string look = "key" + std::to_string(column);
        sprite->player.Play(pressedLook ? look : look + "_pressed", true, false, true, 0.0f);
    } else {
        sprite->visible = pressedLook;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// RockbandMngr

RockbandMngr::RockbandMngr(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<RockbandMngr>*>(this), 0, 0);
    // Listening for removals lets OnObjectGoing drop pointers to notes the scene deletes.
    if (owner != nullptr) {
        owner->AddRemovalListener(this);
    }
}

void RockbandMngr::OnMessage(const void*, uint32_t, uint32_t) {}

void RockbandMngr::ReadBoard(const std::string& path) {
    // The board file: "offsetX:", "offsetY:", "Columns:", "Rows:", "PatternSize:" (the notes of
    // the game) and "Speed:" (pixels a second), then one word nothing reads; no shape.
    Board board;
    // The current values serve as defaults for any key the file omits.
    board.offsetX = offsetX;
    board.offsetY = offsetY;
    board.columns = columns;
    board.rows = rows;
    int32_t patternSize = notesToCreate;
    float boardSpeed = speed;
    const BoardLayout layout{{{"PatternSize:", &patternSize}, {"Speed:", &boardSpeed}}, false, {}};
    ReadBoardFile(path, layout, board);
    // A pattern of no notes is won at once. Notes come one every 0.8 s, so one past kMostNotes
    // is no game a player could sit through: only a broken or hostile file asks for it.
    if (patternSize > kMostNotes) {
        throw Exception("%s: PatternSize %d is above %d", MessagePart(path).c_str(), patternSize,
                        kMostNotes);
    }
    // A note that never moves, or moves away, would never end the game.
    if (!std::isfinite(boardSpeed) || boardSpeed <= 0.0f) {
        throw Exception("%s: Speed %g is not above 0", MessagePart(path).c_str(),
                        static_cast<double>(boardSpeed));
    }
    // Fields change only after both checks pass, so a throw leaves the previous board intact.
    offsetX = board.offsetX;
    offsetY = board.offsetY;
    columns = board.columns;
    rows = board.rows;
    notesToCreate = patternSize;
    notesLeft = patternSize;
    speed = boardSpeed;
    // For example, column 2 row 3 lies at (offsetX + 2*kCellSize, offsetY + 3*kCellSize).
    cells.assign(static_cast<std::size_t>(columns), {});
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            cells[static_cast<std::size_t>(c)].push_back(
                {offsetX + kCellSize * c, offsetY + kCellSize * r});
        }
    }
}

// The at calls throw std::out_of_range for a column or row outside the grid.
const RockbandMngr::Cell& RockbandMngr::CellAt(int32_t column, int32_t row) const {
    return cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row));
}

void RockbandMngr::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "definition") {
            ReadBoard(key.NextString(true, ""));
        } else if (name == "version") {
            version = key.NextInt(true, 1);
        }
    });
    if (owner == nullptr) {
        return;
    }
    // Links only the keys already in the scene at this point; keys added later stay unlinked.
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        if (slot != nullptr && slot->GetClassName() == RockbandKey::kClassName) {
            static_cast<RockbandKey&>(*slot).manager.Set(this);
        }
    }
}

void RockbandMngr::OnObjectGoing(Object* going) {
    std::erase(notes, going);
    GameButtonX::OnObjectGoing(going);
}

// Does nothing once the pattern is used up or when no column exists; the modulo keeps the column
// inside the grid.
void RockbandMngr::SpawnNote() {
    if (notesToCreate <= 0 || owner == nullptr || columns < 1) {
        return;
    }
    --notesToCreate;
    const int32_t column = Random() % columns;
    const Cell& start = CellAt(column, 0);
    const Cell& last = CellAt(column, rows - 1);
    std::unique_ptr<Object> created =
        owner->CreateObject(std::string(RockbandObject::kClassName), true);
    auto* note = dynamic_cast<RockbandObject*>(created.get());
    if (note == nullptr) {
        DebugLog("%s", "RockbandObject is not a note: no note falls\n");
        return;
    }
    note->ResolveDependencies();
    auto& position = note->RequireChunk<PositionChunk>(FourCC("POSI"));
    auto& sprite = note->RequireChunk<SpriteRenderChunk>(FourCC("SPRT"));
    sprite.zOrder = kNoteDepth;
    note->speed = speed;
    position.x = static_cast<float>(start.x);
    position.y = static_cast<float>(start.y);
    note->targetX = static_cast<float>(start.x);
    // The target lies one cell below the last row, in the note's start column.
    note->targetY = static_cast<float>(last.y + kCellSize);
    if (version == 2) {
        sprite.player.Load(kNoteArt2);
        sprite.player.Play("note", true, false, true, 0.0f);
    } else {
        sprite.player.Load(kNoteArt);
    }
    // Listed before the scene takes ownership; the manager link and column are set just after the
    // object is added.
    notes.push_back(note);
    note->code = FourCC("PUZZ");
    owner->AddObject(std::move(created));
    note->manager.Set(this);
    note->column = column;
}

// Every hittable note in the column counts, so two notes there are cleared by one press; a press
// that clears none plays "cannot".
void RockbandMngr::PressColumn(int32_t column, bool quiet) {
    const int32_t before = notesLeft;
    // Hitting a note takes it out of the list: the walk is over a copy.
    const std::vector<RockbandObject*> living = notes;
    for (RockbandObject* note : living) {
        if (note->dead || !note->hittable || note->column != column) {
            continue;
        }
        --notesLeft;
        if (const PositionChunk* position = PositionOf(*note)) {
            SpawnParticles(owner, kNoteSparks, position->x, position->y, kNoteSparkEmission,
                           kNoteSparkLife);
        }
        if (!quiet) {
            PlayFull("note" + std::to_string(column + 1));
        }
        note->dead = true;
        std::erase(notes, note);
    }
    if (notesLeft == before) {
        PlayFull("cannot");
    }
}

bool RockbandMngr::Update(float dt) {
    const bool leaveRequested = MiniGameManager::LeaveRequested();
    // Failure ends the game at once; a win ends it when no modal level exists or no leave has been
    // requested.
    if (failed || (notesLeft < 1 && (ModalLevel == nullptr || !leaveRequested))) {
        if (!finished && !failed) {
            // The board tells the win through the end delay, until the game closes.
            ShowBackgroundWon();
        }
        finished = true;
    }
    if (finished) {
        // The end delay runs down first; flags and the leave request come only once it reaches 0.
        if (endDelay > 0.0f) {
            endDelay -= dt;
            return true;
        }
        if (ModalLevel != nullptr) {
            if (failed) {
                ModalLevel->returnFlag = true;
            }
            // If the game both failed and cleared every note, this later assignment wins:
            // returnFlag false and won true.
            if (notesLeft < 1) {
                ModalLevel->returnFlag = false;
                ModalLevel->won = true;
                // Recorded now, before the way back would give the reward on its own.
                if (Organ* organ = PlayingOrgan()) {
                    organ->RecordWin();
                }
                if (LibraryMachine* machine = LibraryMachine::PlayingTune()) {
                    machine->RecordTune();
                }
            }
        }
        RequestLeave();
        return false;
    }
    // While a leave is pending, no presses are applied and no notes spawn.
    if (!leaveRequested) {
        if (pendingColumn >= 0) {
            PressColumn(pendingColumn, false);
            pendingColumn = -1;
        }
        if (spawnTimer > 0.0f) {
            spawnTimer -= dt;
        } else {
            spawnTimer = kSpawnInterval;
            SpawnNote();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// RockbandLeave

bool RockbandLeave::leftUnplayed = false;

RockbandLeave::RockbandLeave(ObjectsManager* owner) : Object(owner) {
    SetCreator(static_cast<OCreator<RockbandLeave>*>(this), 0, 0);
}

void RockbandLeave::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (owner == nullptr || MiniGameManager::LeaveRequested()) {
        return;
    }
    RockbandMngr* manager = nullptr;
    // Searches for the first manager in the scene on every message.
    for (const std::unique_ptr<Object>& object : owner->Objects()) {
        manager = dynamic_cast<RockbandMngr*>(object.get());
        if (manager != nullptr) {
            break;
        }
    }
    if (manager == nullptr || manager->finished || !LeaveByBackdrop(id, param)) {
        return;
    }
    // Finished, its notes and keys stop at once; nothing is left to wait for.
    manager->finished = true;
    // Static so that Organ::UseItem can read it after the game closes and skip the loss dialogue.
    leftUnplayed = true;
    RequestLeave();
}

// ---------------------------------------------------------------------------------------------
// Organ

Organ::Organ(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<Organ>*>(this), 0, 0);
    SetClickSound("push");
}

void Organ::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    // A dead organ reads no activators and no win count.
    if (dead) {
        return;
    }
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name != "activators") {
            return;
        }
        // A later "activators" key replaces the list rather than adding to it.
        activators.clear();
        while (key.HasNextValue()) {
            activators.push_back(key.NextString(true, ""));
        }
    });
    // The count of won games comes from the profile flag "<game level>:OrganGame", or 0 without a
    // level or profile.
    gamesWon = GameLevel != nullptr && CurrentPlayer != nullptr
                   ? CurrentPlayer->GetFlag(GameLevel->GetName() + ":OrganGame")
                   : 0;
}

void Organ::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Reacts only to a left press inside the organ while no modal game is open and the organ is
    // enabled and alive.
    if (ModalLevel != nullptr || !enabled || dead || id != KeyboardSystem::kLeftDown ||
        param != KeyboardSystem::kPressed || !MouseOn(*this)) {
        return;
    }
    const std::string held = HeldItemName();
    if (!held.empty() &&
        std::find(activators.begin(), activators.end(), held) != activators.end()) {
        UseItem(held);
        return;
    }
    // A refusal is told every time: the dialogue repeats.
    OpenDialog(kRefusal, true, 0.0f, "dialog99");
}

void Organ::UseItem(const std::string& item) {
    if (ModalLevel != nullptr) {
        return;
    }
    PlayFull("game_appear");
    Sounds.StopMusic();
    RockbandLeave::leftUnplayed = false;
    // playedItem holds the item until 864 clears it, so RecordWin, including the call from the
    // manager's end, knows which game to record.
    playedItem = item;
    const int32_t result = RunInGameProcess(
        GameModalProc::Create(kGameScene, {.drawBeneath = true, .drawOnce = false}));
    // kResultLeft records the win here; kResultLeftBack means leaving without a win.
    if (result == kResultLeft) {
        RecordWin(); // unless the game's end recorded it
    } else if (result == kResultLeftBack) {
        // A game left unplayed was not lost: nothing is said of a loss.
        if (!RockbandLeave::leftUnplayed) {
            OpenDialog(kLoss, true, 0.0f, "dialog10");
        }
        // The save game written when the game opened brings the activator back.
        World().PostToMainUi(FourCC("LOAQ"));
    }
    playedItem.clear();
    DeleteModalLevel();
}

void Organ::RecordWin() {
    if (playedItem.empty()) {
        return;
    }
    // std::exchange empties playedItem, so a second call for the same game records nothing.
    const std::string item = std::exchange(playedItem, std::string());
    // A hard end between the win's flags and its reward would leave a rewarded game to be won
    // again, or a won one unrewarded.
    const Player::WriteGroup write(CurrentPlayer);
    SetLocationFlag("organ_game_" + item + "_completed", 1);
    ++gamesWon;
    SetLocationFlag("OrganGame", gamesWon);
    // The strict comparison sets the completion flag only once gamesWon is one more than
    // kWinsToComplete.
    if (gamesWon > kWinsToComplete) {
        SetLocationFlag("OrganGame_completed", 1);
    }
    // The reward is given inside the same write group as the flags.
    GiveMiniGameReward();
}
