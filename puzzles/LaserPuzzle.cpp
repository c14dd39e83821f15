/*
 * Runs a grid puzzle of mirrors and a light beam. A board file sets walls, crystals and one source
 * cell. Mirror pieces are picked up with a left press, turned in 90° steps with a right press
 * while carried, and dropped onto empty cells. The manager's carried pointer is shared with every
 * mirror, and only one mirror is carried at a time. The board is two grids indexed [column][row]:
 * cells holds each cell's state, and beamPieces holds a hidden beam picture per cell. Each frame,
 * BeforeWinTest runs UpdateBeams, which lights cells from the source straight up and then walks
 * reflections from the lit mirrors. WinTest passes when every crystal is lit.
 */
#include "puzzles/LaserPuzzle.h"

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
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/Background.h"
#include "puzzles/BoardFile.h"
#include "puzzles/PuzzleSupport.h"
#include "world/FxBlend.h"
#include "world/GameAnim.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The reflections; any other pair of mirror angle and incoming direction makes no walk.
constexpr std::array<LaserReflection, 11> kReflections = {{
    {0.0f, 0.0f, 0, -1, false, 0.0f, {0.0f, 90.0f}},
    {0.0f, 90.0f, 0, -1, false, 0.0f, {0.0f, 90.0f}},
    {0.0f, 180.0f, -1, 0, true, 270.0f, {0.0f, 270.0f}},
    {90.0f, 90.0f, 0, -1, false, 0.0f, {0.0f, 90.0f}},
    {90.0f, 180.0f, 1, 0, true, 90.0f, {90.0f, 180.0f}},
    {90.0f, 270.0f, 0, -1, false, 0.0f, {0.0f, 90.0f}},
    {180.0f, 0.0f, 1, 0, true, 90.0f, {90.0f, 180.0f}},
    {180.0f, 90.0f, 1, 0, false, 270.0f, {180.0f, 270.0f}},
    {180.0f, 270.0f, 0, 1, false, 180.0f, {180.0f, 270.0f}},
    {270.0f, 0.0f, -1, 0, true, 270.0f, {0.0f, 270.0f}},
    {270.0f, 90.0f, 0, 1, false, 180.0f, {180.0f, 270.0f}},
}};

// This is true only for the given button id in its pressed state.
bool Pressed(uint32_t id, uint32_t param, uint32_t button) {
    return id == button && param == KeyboardSystem::kPressed;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// LaserPuzzleMirrorChunk

LaserPuzzleMirrorChunk::LaserPuzzleMirrorChunk(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<LaserPuzzleMirrorChunk>*>(this), 0, 0);
}

LaserPuzzleMngr* LaserPuzzleMirrorChunk::Manager() const {
    return dynamic_cast<LaserPuzzleMngr*>(manager.Get());
}

void LaserPuzzleMirrorChunk::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameButtonX::OnObjectGoing(going);
}

float LaserPuzzleMirrorChunk::Turn() const {
    // Returns the mirror's rotation in degrees from its position chunk, or 0 when it has none.
    const auto* position = dynamic_cast<const PositionChunk*>(GetChunk(FourCC("POSI"), 0));
    return position != nullptr ? position->rotation : 0.0f;
}

void LaserPuzzleMirrorChunk::SetDepth(float depth) {
    if (RenderChunk* sprite = Sprite()) {
        sprite->zOrder = depth;
    }
}

void LaserPuzzleMirrorChunk::MoveTo(float x, float y) {
    if (PositionChunk* position = PositionOf(*this)) {
        position->x = x;
        position->y = y;
    }
}

void LaserPuzzleMirrorChunk::Rotate() {
    LaserPuzzleMngr* game = Manager();
    if (game == nullptr || game->finished || game->carried != this) {
        return;
    }
    if (PositionChunk* position = PositionOf(*this)) {
        // Only the carried mirror turns, and only while the game runs. Example: 270 + 90 wraps
        // through fmod to 0, so rotations starting at 0 cycle through 0, 90, 180 and 270.
        position->rotation = std::fmod(position->rotation + 90.0f, 360.0f);
    }
}

void LaserPuzzleMirrorChunk::OnMessage(const void*, uint32_t id, uint32_t param) {
    LaserPuzzleMngr* game = Manager();
    // Nothing is taken without a manager, after the game is finished, or while a leave is pending.
    if (game == nullptr || manager.Finished() || MiniGameManager::LeaveRequested()) {
        return;
    }
    // A right press rotates, but Rotate itself ignores it unless this mirror is carried.
    if (Pressed(id, param, KeyboardSystem::kRightDown)) {
        Rotate();
        return;
    }
    if (!Pressed(id, param, KeyboardSystem::kLeftDown)) {
        return;
    }
    // Left presses count only inside the mirror's collision box.
    const CollisionChunk* collision = Collision();
    if (collision == nullptr || !collision->Contains(Mouse.x, Mouse.y)) {
        return;
    }
    // Placement and the cell are both judged at the mouse, not at the mirror's own position.
    const bool canPlace = game->CanPlaceMirror(Mouse.x, Mouse.y);
    float column = 0.0f;
    float row = 0.0f;
    game->CellFromPoint(Mouse.x, Mouse.y, column, row);
    const int c = static_cast<int>(column);
    const int r = static_cast<int>(row);
    // With nothing carried, an unplaced mirror is simply picked up and raised to the carried
    // depth; no cell changes.
    if (game->carried == nullptr) {
        if (!placed) {
            game->carried = this;
            SetDepth(kCarriedDepth);
            return;
        }
        // The cell under the mouse may lie off the board when the click area reaches past it.
        LaserCell* cell = game->CellAt(c, r);
        // Only a cell that holds a mirror releases it. The mirror is lifted off and every beam is
        // cleared, so the next UpdateBeams relights the board without it.
        if (cell == nullptr || !cell->mirror) {
            return;
        }
        cell->mirror = false;
        cell->mirrorAngle = 0.0f;
        placed = false;
        SetDepth(kLiftedDepth);
        game->carried = this;
        game->ClearBeam(c, r);
        game->ClearAllBeams();
        return;
    }
    // While another mirror is carried, this one ignores presses.
    if (game->carried != this) {
        return;
    }
    // Over a cell that cannot take a mirror, the carried mirror is let go where it is and stays
    // unplaced.
    if (!canPlace) {
        SetDepth(kLyingDepth);
        game->carried = nullptr;
        return;
    }
    // Beams are cleared before the cell changes, because lit is reset only by ClearBeam.
    game->ClearBeam(c, r);
    game->ClearAllBeams();
    SetDepth(kLyingDepth);
    // The mirror snaps to the cell centre. canPlace came from the same mouse point, so CellAt
    // below returns a cell on the board.
    MoveTo(game->CentreX(c), game->CentreY(r));
    LaserCell* cell = game->CellAt(c, r);
    cell->mirror = true;
    // The cell keeps the mirror's rotation at the moment of placing. Later right presses reach
    // only a carried mirror.
    cell->mirrorAngle = Turn();
    placed = true;
    game->carried = nullptr;
    Sounds.PlayByName("refract_light", false, SoundManager::kFullVolume, 0);
}

bool LaserPuzzleMirrorChunk::Update(float) {
    const LaserPuzzleMngr* game = Manager();
    // A carried mirror follows the mouse every frame.
    if (game != nullptr && !game->finished && game->carried == this) {
        MoveTo(Mouse.x, Mouse.y);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// LaserPuzzleMngr

LaserPuzzleMngr::LaserPuzzleMngr(ObjectsManager* owner) : MiniGameManager(owner, 2.0f) {
    Object::SetCreator(static_cast<OCreator<LaserPuzzleMngr>*>(this), 0, 0);
}

LaserPuzzleMngr::~LaserPuzzleMngr() = default;

void LaserPuzzleMngr::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        // Only the first definition builds the board; later ones are skipped.
        if (name == "definition" && !boardRead) {
            ReadBoard(key.NextString(true, ""));
        }
    });
    // Mirrors are collected at every reading, not only the first.
    CollectPieces(LaserPuzzleMirrorChunk::kClassName);
    if (fadeStarted) {
        return;
    }
    // The fade-in is tried once per manager, even when no game level exists to make it.
    fadeStarted = true;
    // The scene's pieces fade in from the game level, as the other mini-game screens do theirs.
    if (GameLevel == nullptr) {
        DebugLog("%s", "No game level: the mirrors start without their fade-in\n");
        return;
    }
    std::unique_ptr<Object> created = GameLevel->CreateObject("FxBlendIn", true);
    auto* blend = dynamic_cast<FxBlendIn*>(created.get());
    if (blend == nullptr) {
        DebugLog("%s", "FxBlendIn is not a blend: the mirrors start without their fade-in\n");
        return;
    }
    GameLevel->AddObject(std::move(created));
    // The PUZZ code here matches the code that MakeBoardAnim gives every board picture.
    blend->Start("PUZZ", 0.0f, 2.0f);
}

ManagerLink* LaserPuzzleMngr::LinkOf(Object& piece) {
    auto* mirror = dynamic_cast<LaserPuzzleMirrorChunk*>(&piece);
    return mirror != nullptr ? &mirror->manager : nullptr;
}

void LaserPuzzleMngr::OnObjectGoing(Object* going) {
    // The carried pointer is dropped when its mirror leaves, so no press reaches a mirror that is
    // gone.
    if (going == carried) {
        carried = nullptr;
    }
    // Any board picture leaving marks the board gone. From then on, BeamPiece returns null and
    // crystals are no longer animated, so no board pointer is followed.
    if (boardObjects.contains(going)) {
        boardObjectGone = true;
    }
    MiniGameManager::OnObjectGoing(going);
}

float LaserPuzzleMngr::CentreX(int column) const {
    // The cell size is cut to whole pixels for the offset but not for the half cell. Example:
    // offsetX 100, cellSize 64 and column 2 give 100 + 128 + 32 = 260.
    const int32_t size = static_cast<int32_t>(cellSize);
    return static_cast<float>(offsetX + column * size) + cellSize * 0.5f;
}

float LaserPuzzleMngr::CentreY(int row) const {
    const int32_t size = static_cast<int32_t>(cellSize);
    return static_cast<float>(offsetY + row * size) + cellSize * 0.5f;
}

GameAnim* LaserPuzzleMngr::MakeBoardAnim(int column, int row) {
    std::unique_ptr<Object> created = owner->CreateObject("GameAnim", true);
    auto* anim = dynamic_cast<GameAnim*>(created.get());
    if (anim == nullptr) {
        // This throws rather than build a board with a missing picture.
        throw Exception("%s",
                        "GameAnim is not a scene animation: the mirror board cannot be built");
    }
    // The class alone brings no chunks; a definition of that name may.
    for (const char* system : {"POSI", "SPRT"}) {
        // Only missing chunks are added, so a definition's own position or sprite is kept.
        if (anim->GetChunk(FourCC(system), 0) == nullptr) {
            anim->AddToSystem(owner->FindSystem(FourCC(system)), 0);
        }
    }
    anim->ResolveDependencies();
    anim->code = FourCC("PUZZ");
    // The manager alone shows and hides the board's pictures: no flags decide them.
    anim->stateTimer = std::numeric_limits<float>::infinity();
    // The picture is recorded before ownership passes to the scene, so OnObjectGoing can recognise
    // it.
    boardObjects.insert(anim);
    owner->AddObject(std::move(created));
    if (PositionChunk* position = PositionOf(*anim)) {
        position->x = CentreX(column);
        position->y = CentreY(row);
    }
    return anim;
}

void LaserPuzzleMngr::ReadBoard(const std::string& fileName) {
    static const BoardLayout kLayout{{}, true, "EWGL"};
    Board board;
    // The current offsets go in as defaults, and ReadBoardFile may replace them.
    board.offsetX = offsetX;
    board.offsetY = offsetY;
    ReadBoardFile(fileName, kLayout, board);
    // A file read without a scene throws here, before any of the manager's state changes.
    if (owner == nullptr) {
        throw Exception("%s: the mirror board has no scene", fileName.c_str());
    }
    boardRead = true;
    offsetX = board.offsetX;
    offsetY = board.offsetY;
    columns = board.columns;
    rows = board.rows;
    const auto width = static_cast<std::size_t>(columns);
    const auto height = static_cast<std::size_t>(rows);
    // Both grids are indexed [column][row].
    cells.assign(width, std::vector<LaserCell>(height));
    beamPieces.assign(width, std::vector<GameAnim*>(height, nullptr));
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            LaserCell& cell =
                cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            // W makes a wall, G a crystal and L the source; any other character leaves the cell
            // empty. With several L cells, the last one in row-by-row order is the source, though
            // each keeps its source flag.
            switch (board.Cell(column, row)) {
            case 'W':
                cell.wall = true;
                break;
            case 'G':
                cell.crystal = true;
                break;
            case 'L':
                cell.source = true;
                sourceColumn = column;
                sourceRow = row;
                break;
            default:
                break;
            }
        }
    }
    const auto size = static_cast<int32_t>(cellSize);
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            LaserCell& cell =
                cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            // Every cell gets a base picture, but only a crystal gets a sprite, which starts off
            // at the crystal depth.
            GameAnim* anim = MakeBoardAnim(column, row);
            if (cell.crystal) {
                if (SpriteRenderChunk* sprite = SpriteOf(*anim)) {
                    sprite->player.Load(kObjectsFile);
                    sprite->player.Play("crystal_off", true, true, true, 0.0f);
                    sprite->zOrder = kCrystalDepth;
                }
            }
            cell.object = anim;
            // left and top hold the cell's top-left corner in whole pixels.
            cell.left = offsetX + column * size;
            cell.top = offsetY + row * size;
        }
    }
    // A second, hidden picture per cell shows the beam; UpdateBeams shows it, turns it and
    // animates it.
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            GameAnim* piece = MakeBoardAnim(column, row);
            if (SpriteRenderChunk* sprite = SpriteOf(*piece)) {
                sprite->player.Load(kObjectsFile);
                sprite->player.Play("idle", false, true, true, 0.0f);
                sprite->visible = false;
                sprite->zOrder = kBeamDepth;
            }
            beamPieces[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = piece;
        }
    }
    // The source's beam piece is coded DDDD and kept at alpha 0; UpdateBeams also draws it at
    // alpha 0.
    if (GameAnim* source = BeamPiece(sourceColumn, sourceRow)) {
        source->code = FourCC("DDDD");
        if (SpriteRenderChunk* sprite = SpriteOf(*source)) {
            sprite->alpha = 0.0f;
        }
    }
}

void LaserPuzzleMngr::CellFromPoint(float x, float y, float& column, float& row) const {
    // Example: offsetX 100, cellSize 64 and x 230 give (230 - 100) / 64 ≈ 2.03, so column 2.
    column = std::trunc((x - static_cast<float>(offsetX)) / cellSize);
    row = std::trunc((y - static_cast<float>(offsetY)) / cellSize);
}

LaserCell* LaserPuzzleMngr::CellAt(int column, int row) {
    // A position off the board gives null, and callers test for it.
    if (column < 0 || row < 0 || column >= columns || row >= rows) {
        return nullptr;
    }
    return &cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

const LaserCell* LaserPuzzleMngr::CellAt(int column, int row) const {
    // The const form shares the bounds test through const_cast and changes nothing.
    return const_cast<LaserPuzzleMngr*>(this)->CellAt(column, row);
}

GameAnim* LaserPuzzleMngr::BeamPiece(int column, int row) const {
    // This returns null for every cell once a board picture has left the scene.
    if (boardObjectGone || column < 0 || row < 0 || column >= columns || row >= rows) {
        return nullptr;
    }
    return beamPieces[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

bool LaserPuzzleMngr::CanPlaceMirror(float x, float y) const {
    float column = 0.0f;
    float row = 0.0f;
    CellFromPoint(x, y, column, row);
    const LaserCell* cell = CellAt(static_cast<int>(column), static_cast<int>(row));
    // Only an empty cell takes a mirror: it must have no source, crystal, mirror or wall.
    return cell != nullptr && !cell->source && !cell->crystal && !cell->mirror && !cell->wall;
}

void LaserPuzzleMngr::ClearBeam(int column, int row) {
    LaserCell* cell = CellAt(column, row);
    if (cell == nullptr) {
        return;
    }
    if (GameAnim* piece = BeamPiece(column, row)) {
        if (SpriteRenderChunk* sprite = SpriteOf(*piece)) {
            sprite->visible = false;
        }
    }
    cell->lit = false;
    cell->beamCount = 0;
    // A direction below 0 means the cell has no beam direction yet; traceBeam sets one only in
    // that case.
    cell->beamDirection = -1.0f;
}

void LaserPuzzleMngr::ClearAllBeams() {
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            ClearBeam(column, row);
        }
    }
}

// A table row must match both angles exactly. Mirror angles come from Rotate's 90° steps, and beam
// directions come from the table or the source's 0.
const LaserReflection* LaserPuzzleMngr::FindReflection(float mirrorAngle, float incoming) {
    for (const LaserReflection& reflection : kReflections) {
        if (reflection.angle == mirrorAngle && reflection.incoming == incoming) {
            return &reflection;
        }
    }
    return nullptr;
}

void LaserPuzzleMngr::traceBeam(int column, int row, float mirrorAngle) {
    const LaserCell* start = CellAt(column, row);
    // The walk follows the direction the beam entered the mirror cell with. A pair with no table
    // row lights nothing, but drawnAngle is still refreshed below.
    const LaserReflection* walk =
        start != nullptr ? FindReflection(mirrorAngle, start->beamDirection) : nullptr;
    if (walk != nullptr) {
        bool stopped = false;
        // The walk starts on the mirror's own cell and steps by (dx, dy). It ends when it leaves
        // the board or meets a wall, or meets the source when the row says so.
        for (int c = column, r = row; CellAt(c, r) != nullptr; c += walk->dx, r += walk->dy) {
            LaserCell& cell = *CellAt(c, r);
            if (cell.wall || (walk->stopsAtSource && cell.source)) {
                break;
            }
            // Past the first other mirror nothing more is lit; the loop only runs on to its end.
            if (stopped) {
                continue;
            }
            cell.lit = true;
            ++cell.beamCount;
            // A cell keeps the direction of the first beam that reached it.
            if (cell.beamDirection < 0.0f) {
                cell.beamDirection = walk->direction;
            }
            // The next mirror on the path takes the beam and stops it. If that mirror's angle is
            // one of the row's two blocking angles and no other beam passed it, it is left unlit,
            // so it reflects nothing further.
            if ((c != column || r != row) && cell.mirror) {
                const bool blocked =
                    cell.mirrorAngle == walk->blocking[0] || cell.mirrorAngle == walk->blocking[1];
                if (blocked && cell.beamCount < 2) {
                    cell.lit = false;
                }
                stopped = true;
            }
        }
    }
    // Mirror cells are drawn at their own angle, and all other cells at their beam direction.
    for (std::vector<LaserCell>& line : cells) {
        for (LaserCell& cell : line) {
            cell.drawnAngle = cell.mirror ? cell.mirrorAngle : cell.beamDirection;
        }
    }
}

void LaserPuzzleMngr::UpdateBeams() {
    for (std::vector<LaserCell>& line : cells) {
        for (LaserCell& cell : line) {
            // Crystals show the lit state left over from the previous frame and from clicks,
            // before this frame's beams are traced. The board's lit flags are not cleared here;
            // ClearBeam clears them.
            if (cell.crystal && cell.object != nullptr && !boardObjectGone) {
                if (SpriteRenderChunk* sprite = SpriteOf(*cell.object)) {
                    sprite->player.Play(cell.lit ? "crystal_on" : "crystal_off", true, true, true,
                                        0.0f);
                }
            }
            // Beam counts start from zero each frame, so the cross picture reflects only this
            // frame's beams.
            cell.beamCount = 0;
        }
    }
    if (CellAt(sourceColumn, sourceRow) == nullptr) {
        return;
    }
    // The source beam, straight up.
    bool stopped = false;
    // The source beam climbs the source's column, from the source's row up to row 0.
    for (int row = sourceRow; row >= 0; --row) {
        LaserCell& cell = *CellAt(sourceColumn, row);
        // The beam ends at a wall, or at a lit mirror at 90 whose beam direction is 270.
        if (cell.wall || (cell.lit && cell.mirrorAngle == 90.0f && cell.beamDirection == 270.0f)) {
            break;
        }
        if (!stopped) {
            cell.lit = true;
            ++cell.beamCount;
            cell.beamDirection = 0.0f;
            cell.drawnAngle = 0.0f;
        }
        // The first mirror above the source takes the beam. At 0 or 90 it is left dark with a
        // count of 0, and no cells past it are lit.
        if (row != sourceRow && cell.mirror) {
            if (cell.mirrorAngle == 0.0f || cell.mirrorAngle == 90.0f) {
                cell.lit = false;
                cell.beamCount = 0;
            }
            stopped = true;
        }
    }
    // Mirrors are traced in column-then-row order. A mirror first lit by a trace in this pass is
    // traced now only if it comes later in that order; otherwise it is traced on the next frame,
    // since lit persists.
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            const LaserCell& cell = *CellAt(column, row);
            if (cell.mirror && cell.lit) {
                traceBeam(column, row, cell.mirrorAngle);
            }
        }
    }
    // Beam alpha pulses between 0.6 and 1.0, once every 2π/10 ≈ 0.63 s.
    const float pulse = 0.8f + 0.2f * std::sin(10.0f * elapsed);
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            const LaserCell& cell = *CellAt(column, row);
            GameAnim* piece = BeamPiece(column, row);
            if (!cell.lit || piece == nullptr) {
                continue;
            }
            SpriteRenderChunk* sprite = SpriteOf(*piece);
            PositionChunk* position = PositionOf(*piece);
            if (sprite == nullptr || position == nullptr) {
                continue;
            }
            sprite->visible = true;
            // A mirror's piece is turned half a turn from its drawn angle and plays idle2. Other
            // cells play cross where two or more beams met this frame, and idle otherwise.
            if (cell.mirror) {
                position->rotation = cell.drawnAngle + 180.0f;
                sprite->player.Play("idle2", true, false, true, 0.0f);
            } else {
                position->rotation = cell.drawnAngle;
                sprite->player.Play(cell.beamCount < 2 ? "idle" : "cross", true, false, true, 0.0f);
            }
            // The source's piece stays invisible.
            sprite->alpha = cell.source ? 0.0f : pulse;
        }
    }
}

void LaserPuzzleMngr::BeforeWinTest(float dt) {
    // Beams are settled before the clock advances; WinTest then reads the lit crystals.
    UpdateBeams();
    elapsed += dt;
}

// With no crystals this is true.
bool LaserPuzzleMngr::WinTest() {
    for (const std::vector<LaserCell>& line : cells) {
        for (const LaserCell& cell : line) {
            if (cell.crystal && !cell.lit) {
                return false;
            }
        }
    }
    return true;
}

void LaserPuzzleMngr::Leave() {
    MiniGameManager::Leave();
    // Leaving also arms the leave on the modal level's system.
    if (ModalLevel != nullptr && ModalLevel->levelSystem != nullptr) {
        ModalLevel->levelSystem->leaveArmed = true;
    }
}

bool LaserPuzzleMngr::PressLeaves(float x, float y) const {
    // Presses below kLowestLeave never leave.
    if (y > kLowestLeave) {
        return false;
    }
    auto* sprite =
        dynamic_cast<const SpriteRenderChunk*>(SceneBackground->GetChunk(FourCC("SPRT"), 0));
    const FrameRect frame = sprite != nullptr ? sprite->player.GetFrameRect("idle") : FrameRect{};
    // The box is the backdrop's idle frame, widened by kBesideBackdrop on the left and right and
    // by kAroundBackdrop above and below, relative to the backdrop's position.
    const float left = static_cast<float>(frame.left) - kBesideBackdrop;
    const float right = static_cast<float>(frame.right) + kBesideBackdrop;
    const float top = static_cast<float>(frame.top) - kAroundBackdrop;
    const float bottom = static_cast<float>(frame.bottom) + kAroundBackdrop;
    // The widened box is also written into the backdrop's collision chunk on every call.
    if (auto* collision =
            dynamic_cast<CollisionChunk*>(SceneBackground->GetChunk(FourCC("COLI"), 0))) {
        collision->left = left;
        collision->right = right;
        collision->top = top;
        collision->bottom = bottom;
    }
    const auto* position =
        dynamic_cast<const PositionChunk*>(SceneBackground->GetChunk(FourCC("POSI"), 0));
    const float originX = position != nullptr ? position->x : 0.0f;
    const float originY = position != nullptr ? position->y : 0.0f;
    const bool inside =
        x >= originX + left && x <= originX + right && y >= originY + top && y <= originY + bottom;
    // Only a press outside the widened box leaves.
    return !inside;
}

void LaserPuzzleMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (finished || LeaveRequested()) {
        return;
    }
    // Without a backdrop no press leaves; Escape still does.
    if (Pressed(id, param, KeyboardSystem::kLeftDown) && SceneBackground != nullptr) {
        if (PressLeaves(Mouse.x, Mouse.y)) {
            Leave();
        }
        // A left press with a backdrop is used up here, so Escape is not read on that message.
        return;
    }
    // Escape leaves and also drops the held tool.
    if (Keyboard.KeyPressed(kEscape)) {
        Leave();
        DropHeldTool();
    }
}
