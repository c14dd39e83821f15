/*
 * Runs the whack-a-mole board. The manager reads a board file into a column-major grid of cells
 * and links itself to the scene's tools. Once a tool is picked it lights random cells each step.
 * Mouse presses go from the manager to the cell under the mouse, together with the type of the
 * tool in hand. Tools take the manager through an object link and follow the mouse while held. The
 * manager holds a raw pointer to the held tool and clears it through a removal listener. Scoring
 * counts spotsLeft down to the win, which marks completion, waits endDelay and then asks to leave.
 */
#include "puzzles/WhackAMole.h"

#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "engine/Random.h"
#include "media/ParticleEmitter.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/BoardFile.h"
#include "puzzles/MiniGame.h"
#include "puzzles/PuzzleSupport.h"
#include "puzzles/SkillGameSupport.h"
#include "world/FxBlend.h"
#include "world/Level.h"

#include <algorithm>
#include <memory>

namespace {

constexpr float kHammerTilt = -20.0f;

// r: a pseudo-random value in 0..1.
float Chance() {
    // Dividing by kRandomMax maps Random() onto 0..1, so Between(0.5f, 1.0f) gives a value from
    // 0.5 to 1.0.
    return static_cast<float>(Random()) / static_cast<float>(kRandomMax);
}

float Between(float from, float to) {
    return from + (to - from) * Chance();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// WhackAMoleCell

void WhackAMoleCell::Update(float dt) {
    if (!active) {
        progress = 0.0f;
        return;
    }
    // Progress is computed before elapsed advances, so a negative elapsed gives more than 1. For
    // example, duration 0.8 and elapsed -0.4 give 1.5. The spot goes out on the first step at
    // which elapsed has reached the duration.
    progress = 1.0f - elapsed / duration;
    if (elapsed < duration) {
        elapsed += dt;
    } else {
        active = false;
    }
}

void WhackAMoleCell::Draw() {
    const float half = WhackAMoleMngr::kCellSize / 2.0f;
    // The cell's x and y are its top-left corner, so half of kCellSize is added to centre the
    // glow. With x 220 the glow is drawn at 250.
    player.Draw(static_cast<float>(x) + half, static_cast<float>(y) + half, 120.0f, 0.0f, progress,
                1.0f, 1.0f, 0.0f, 0xFFFFFFFF);
}

bool WhackAMoleCell::Contains(float px, float py) const {
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    // The edges are excluded, so a point on the line between two cells belongs to neither.
    return px > left && px < left + WhackAMoleMngr::kCellSize && py > top &&
           py < top + WhackAMoleMngr::kCellSize;
}

void WhackAMoleCell::UseTool(const std::string& tool, uint32_t id, uint32_t param) {
    // Empty cells return here even when TrySpawn has lit them, so only spots react to either tool.
    if (manager == nullptr || manager->leaving || !spot || id != KeyboardSystem::kLeftDown) {
        return;
    }
    if (tool == "water") {
        // Water is not limited to the kPressed param, so any left-down message over a dark spot
        // lights it.
        if (Contains(Mouse.x, Mouse.y) && !active) {
            active = true;
            // Watered, a spot stays lit up to twice its time.
            elapsed = -Between(0.0f, duration);
        }
        return;
    }
    if (tool != "hammer" || param != KeyboardSystem::kPressed || !active) {
        return;
    }
    // A spot scores while more than 20% of its time is left. With duration 0.5 and elapsed
    // starting at 0, a hit must land before elapsed reaches 0.4.
    if (progress > kScoreProgress) {
        // Putting the spot out here keeps one light from being scored twice.
        active = false;
        --manager->spotsLeft;
        const float half = WhackAMoleMngr::kCellSize / 2.0f;
        SpawnParticles(manager->owner, "gfx/fx/green_glow_ring.prt", static_cast<float>(x) + half,
                       static_cast<float>(y) + half, 0.4f, 1.0f);
    }
    PlayFull("anvil_use");
}

// ---------------------------------------------------------------------------------------------
// WhackAMoleTool

WhackAMoleTool::WhackAMoleTool(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<WhackAMoleTool>*>(this), 0, 0);
}

WhackAMoleMngr* WhackAMoleTool::Manager() const {
    // In() gives null unless the linked manager is still an object of this scene, so callers check
    // for null before use.
    return static_cast<WhackAMoleMngr*>(manager.In(owner));
}

void WhackAMoleTool::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    if (dead) {
        return;
    }
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "clickSoundName") {
            SetClickSound(key.NextString(true, ""));
        } else if (name == "type") {
            type = key.NextString(true, "");
        } else if (name == "regionFromSprite") {
            const std::string animation = key.NextString(true, "");
            // RequireChunk is used, so a tool with this key must have both a sprite and a
            // collision chunk.
            SpriteRenderChunk& sprite = RequireChunk<SpriteRenderChunk>(FourCC("SPRT"));
            auto& region = RequireChunk<CollisionChunk>(FourCC("COLI"));
            // The collision rectangle is replaced by the frame bounds of the named animation.
            const FrameRect rect = sprite.player.GetFrameRect(animation);
            region.left = static_cast<float>(rect.left);
            region.right = static_cast<float>(rect.right);
            region.top = static_cast<float>(rect.top);
            region.bottom = static_cast<float>(rect.bottom);
        }
    });
}

void WhackAMoleTool::OnMessage(const void*, uint32_t id, uint32_t param) {
    WhackAMoleMngr* game = Manager();
    if (game == nullptr || MiniGameManager::LeaveRequested()) {
        return;
    }
    const bool selected = game->selectedTool == this;
    if (highlightEmitter != nullptr) {
        // The spray emits only while the water tool is held, the button is down and the mouse is
        // over the board.
        highlightEmitter->emitting = selected && id == KeyboardSystem::kLeftDown &&
                                     game->InBoard(Mouse.x, Mouse.y) && type == "water";
    }
    PositionChunk* position = PositionOf(*this);
    if (id != KeyboardSystem::kLeftDown) {
        // Any message other than left-down straightens the tool again, which undoes the hammer
        // tilt.
        if (position != nullptr) {
            position->rotation = 0.0f;
        }
        return;
    }
    // The tool in hand stands under the mouse and would take every press back from the tool
    // pressed: a tool is picked where it lies when no one holds it, its resting place.
    if (param == KeyboardSystem::kPressed && !selected && MouseOnRestingPlace()) {
        game->selectedTool = this;
        // Picking any tool starts the game, and TrySpawn and the win check wait for this.
        game->playing = true;
    }
    if (game->selectedTool == this && type == "hammer" && position != nullptr) {
        position->rotation = kHammerTilt;
    }
}

bool WhackAMoleTool::MouseOnRestingPlace() const {
    // A missing or disabled collision chunk, or one without a position, makes the tool impossible
    // to pick.
    const auto* collision = dynamic_cast<const CollisionChunk*>(GetChunk(FourCC("COLI"), 0));
    if (collision == nullptr || collision->disabled || collision->position == nullptr) {
        return false;
    }
    // The check uses the initial position rather than the current one, because a held tool stands
    // at the mouse.
    const float x = collision->position->initialX;
    const float y = collision->position->initialY;
    // Unlike the cell test, the bounds here include their edges.
    return x + collision->left <= Mouse.x && Mouse.x <= x + collision->right &&
           y + collision->top <= Mouse.y && Mouse.y <= y + collision->bottom;
}

bool WhackAMoleTool::Update(float dt) {
    const WhackAMoleMngr* game = Manager();
    if (game == nullptr) {
        return true;
    }
    if (PositionChunk* position = PositionOf(*this)) {
        // A tool put down goes back to its place, so that it never lies over the board where the
        // next press would pick it up again.
        const bool inHand = game->selectedTool == this;
        position->x = inHand ? Mouse.x : position->initialX;
        position->y = inHand ? Mouse.y : position->initialY;
    }
    if (highlightEmitter != nullptr) {
        highlightEmitter->x = Mouse.x;
        highlightEmitter->y = Mouse.y;
        highlightEmitter->Update(dt);
    }
    return true;
}

void WhackAMoleTool::Draw() {
    if (highlightEmitter != nullptr) {
        highlightEmitter->Draw();
    }
}

// ---------------------------------------------------------------------------------------------
// WhackAMoleMngr

WhackAMoleMngr::WhackAMoleMngr(ObjectsManager* owner) : Object(owner) {
    Object::SetCreator(static_cast<OCreator<WhackAMoleMngr>*>(this), 0, 0);
    if (owner != nullptr) {
        // The listener lets OnObjectGoing clear selectedTool before the pointer can dangle.
        owner->AddRemovalListener(this);
    }
}

WhackAMoleMngr::~WhackAMoleMngr() = default;

void WhackAMoleMngr::OnObjectGoing(Object* going) {
    if (going == selectedTool) {
        selectedTool = nullptr;
    }
}

void WhackAMoleMngr::ReadBoard(const std::string& path) {
    // "offsetX:", "offsetY:", "Columns:", "Rows:", "MaxTime:" (minutes), "MaxSpots:", then
    // "BOARD_SHAPE:" and a row of letters for each row: "E" an empty cell, "S" a spot.
    Board board;
    // The board starts from the current values, so any key the file omits keeps them.
    board.offsetX = offsetX;
    board.offsetY = offsetY;
    // The file gives minutes and the field holds seconds. The default 120 s becomes 2, and a file
    // value of 3 stores 180.
    float minutes = timeLimit / 60.0f;
    int32_t spots = spotsToScore;
    const BoardLayout layout{{{"MaxTime:", &minutes}, {"MaxSpots:", &spots}}, true, "ES"};
    ReadBoardFile(path, layout, board);
    // A scored spot is only put out and may light again, so a few spots serve any MaxSpots; with
    // none the hammer has nothing to score and a game that asks for spots could never be won. A
    // game that asks for none is won at the first pick of a tool.
    if (spots >= 1 &&
        std::none_of(board.cells.begin(), board.cells.end(),
                     [](const std::string& row) { return row.find('S') != std::string::npos; })) {
        throw Exception("%s: the whack-a-mole board has no spot \"S\"", MessagePart(path).c_str());
    }
    offsetX = board.offsetX;
    offsetY = board.offsetY;
    columns = board.columns;
    rows = board.rows;
    timeLimit = minutes * 60.0f;
    spotsToScore = spots;
    // spotsLeft restarts at the file's count, so the progress bar begins empty.
    spotsLeft = spots;
    const auto size = static_cast<int32_t>(kCellSize);
    // The grid is indexed by column and then row, matching Cell(c, r).
    cells.assign(static_cast<std::size_t>(columns),
                 std::vector<WhackAMoleCell>(static_cast<std::size_t>(rows)));
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            WhackAMoleCell& cell = Cell(c, r);
            cell.manager = this;
            cell.spot = board.Cell(c, r) == 'S';
            cell.empty = !cell.spot;
            // Each cell gets its own random duration from 0.5 to 1 s. TrySpawn draws a new one
            // each time it lights the cell.
            cell.duration = Between(0.5f, 1.0f);
            cell.player.Load(WhackAMoleCell::kSpotArt);
            // With offsetX 100, column 2 starts at 100 + 60 * 2 = 220.
            cell.x = offsetX + size * c;
            cell.y = offsetY + size * r;
        }
    }
}

WhackAMoleCell& WhackAMoleMngr::Cell(int32_t column, int32_t row) {
    // at() throws on an index outside the grid.
    return cells.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row));
}

bool WhackAMoleMngr::InBoard(float px, float py) const {
    const auto left = static_cast<float>(offsetX);
    const auto top = static_cast<float>(offsetY);
    return px > left && px < left + static_cast<float>(columns) * kCellSize && py > top &&
           py < top + static_cast<float>(rows) * kCellSize;
}

WhackAMoleCell* WhackAMoleMngr::CellAt(float px, float py) {
    if (!InBoard(px, py)) {
        return nullptr;
    }
    // Truncation picks the cell. With offsetX 100, px 219 gives 119 / 60 = 1.98, which is column
    // 1.
    const auto column = static_cast<int32_t>((px - static_cast<float>(offsetX)) / kCellSize);
    const auto row = static_cast<int32_t>((py - static_cast<float>(offsetY)) / kCellSize);
    // This guard keeps the index inside the grid even if float division lands on the far edge.
    if (column >= columns || row >= rows) {
        return nullptr;
    }
    return &Cell(column, row);
}

void WhackAMoleMngr::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "definition") {
            ReadBoard(key.NextString(true, ""));
        }
    });
    // The fade-in of the game's pieces, made in the location as the mini-games' frame makes it.
    if (GameLevel != nullptr) {
        std::unique_ptr<Object> created = GameLevel->CreateObject("FxBlendIn", true);
        // If the created object is not an FxBlendIn it is not added, and the unique_ptr destroys
        // it.
        if (auto* blend = dynamic_cast<FxBlendIn*>(created.get())) {
            GameLevel->AddObject(std::move(created));
            blend->ResolveDependencies();
            blend->Start("PUZZ", 0.0f, 2.0f);
        }
    }
    if (owner == nullptr) {
        return;
    }
    // Only tools that are already in the scene at this point get the link. A tool without it
    // ignores messages.
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        if (slot != nullptr && slot->GetClassName() == WhackAMoleTool::kClassName) {
            static_cast<WhackAMoleTool&>(*slot).manager = ObjectLink(this);
        }
    }
}

void WhackAMoleMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (leaving || MiniGameManager::LeaveRequested()) {
        return;
    }
    if (LeaveByBackdrop(id, param)) {
        leaving = true;
        return;
    }
    if (selectedTool != nullptr) {
        // A press outside the board finds no cell and does nothing.
        if (WhackAMoleCell* cell = CellAt(Mouse.x, Mouse.y)) {
            cell->UseTool(selectedTool->type, id, param);
        }
    }
}

void WhackAMoleMngr::TrySpawn(float dt) {
    // The timer runs until it passes the interval. A draw that lands on a lit cell leaves the
    // timer unreset, so the next step draws again at once.
    if (spawnTimer <= spawnInterval) {
        spawnTimer += dt;
        return;
    }
    if (columns < 1 || rows < 1) {
        return;
    }
    // Any cell may be drawn, empty or spot; a lit one is drawn again at the next step.
    WhackAMoleCell& cell = Cell(Random() % columns, Random() % rows);
    if (cell.active) {
        return;
    }
    cell.duration = Between(0.5f, 1.0f);
    // A negative start lengthens the light by up to one more duration, as with water.
    cell.elapsed = -Between(0.0f, cell.duration);
    cell.progress = 1.0f;
    cell.active = true;
    spawnTimer = 0.0f;
    // The next light comes 0.5 to 1 s after this one.
    spawnInterval = Between(0.5f, 1.0f);
}

bool WhackAMoleMngr::Update(float dt) {
    if (playing && !leaving) {
        TrySpawn(dt);
    }
    for (std::vector<WhackAMoleCell>& column : cells) {
        for (WhackAMoleCell& cell : column) {
            cell.Update(dt);
        }
    }
    if (ModalLevel != nullptr) {
        if (Object* bar = FindNamed(ModalLevel, "progress_bar")) {
            if (SpriteRenderChunk* sprite = SpriteOf(*bar)) {
                // Empty until a tool is picked, even in a game that asks for no spot; full once
                // the game is won, so that the won game shows it, and full rather than divided
                // by nothing in a game that asks for no spot.
                const bool shown = playing || (spotsLeft < 1 && ModalLevel->won);
                // With 30 spots to score and 12 left, the fill is 1 - 12/30 = 0.6.
                const float scored = spotsToScore > 0 ? 1.0f - static_cast<float>(spotsLeft) /
                                                                   static_cast<float>(spotsToScore)
                                                      : 1.0f;
                sprite->fill = shown ? scored : 0.0f;
                if (spotsLeft < 1) {
                    sprite->tint = static_cast<int32_t>(kDoneTint);
                }
            }
        }
    }
    if (!playing && !leaving) {
        return true;
    }
    // Scoring the last spot starts the end through the same leaving path that a backdrop press
    // uses.
    if (spotsLeft < 1) {
        leaving = true;
    }
    // This block runs only once, because it clears playing. ModalLevel's returnFlag skips it.
    if (leaving && playing && (ModalLevel == nullptr || !ModalLevel->returnFlag)) {
        SetCompletionFlag();
        PlayFull("game_won");
        if (ModalLevel != nullptr) {
            ModalLevel->won = true;
        }
        timeLimitAtWin = timeLimit;
        playing = false;
    }
    if (!leaving) {
        return true;
    }
    // endDelay holds the won or left board for 2 s by default before the leave request.
    if (endDelay > 0.0f) {
        endDelay -= dt;
        return true;
    }
    RequestLeave();
    // Returning false after RequestLeave ends this object's updates.
    return false;
}

void WhackAMoleMngr::Draw() {
    // A board that is being left is no longer drawn, including during endDelay.
    if (leaving) {
        return;
    }
    for (std::vector<WhackAMoleCell>& column : cells) {
        for (WhackAMoleCell& cell : column) {
            cell.Draw();
        }
    }
}
