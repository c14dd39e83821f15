/*
 * The ball slider mini-game: a board file gives blocked, start, drop and target cells, and the
 * player rolls a ball in straight lines by clicking along its row or column. SetProperty reads the
 * sound and picture names and the board through ReadBoard, then MakeBalls creates one ball object
 * per start cell (the member ball keeps the last one made) and a blend-in. OnMessage turns a left
 * press into Roll, which stores a roll target and sets rolling. Each Update reveals the ball once
 * the blurred capture is done, picks a hover arrow, checks the drop and target cells, and
 * otherwise moves the ball toward its target. Once a hole sets finished, winDelay counts down
 * before the manager asks to leave.
 */
#include "puzzles/BallSlider.h"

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
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/Background.h"
#include "puzzles/BoardFile.h"
#include "puzzles/PuzzleSupport.h"
#include "puzzles/RotatingTiles.h"
#include "world/FxBlend.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// A rectangle in scene coordinates, edges included.
struct Rect {
    float left, top, right, bottom;

    bool Contains(float x, float y) const {
        return left <= x && x <= right && top <= y && y <= bottom;
    }
};

// The backdrop's rectangle: the first frame of its "idle" animation where it stands.
std::optional<Rect> BackdropRect() {
    // Without a background there is no rectangle, and callers then treat the whole screen as play.
    if (SceneBackground == nullptr) {
        return std::nullopt;
    }
    const PositionChunk* position = PositionOf(*SceneBackground);
    const SpriteRenderChunk* sprite = SpriteOf(*SceneBackground);
    if (position == nullptr || sprite == nullptr) {
        return std::nullopt;
    }
    // The frame's edges are offsets from the background's position: at x 100 a frame left of -20
    // gives a left edge of 80.
    const FrameRect frame = sprite->player.GetFrameRect("idle");
    return Rect{position->x + static_cast<float>(frame.left),
                position->y + static_cast<float>(frame.top),
                position->x + static_cast<float>(frame.right),
                position->y + static_cast<float>(frame.bottom)};
}

// Without a backdrop the game behaves as if one were shown.
bool BackdropShown() {
    const SpriteRenderChunk* sprite =
        SceneBackground != nullptr ? SpriteOf(*SceneBackground) : nullptr;
    // Strictly above kBackdropShown, so an alpha equal to it already counts as faded.
    return sprite == nullptr || sprite->alpha > SlyderMngr::kBackdropShown;
}

} // namespace

SlyderMngr::SlyderMngr(ObjectsManager* owner) : MiniGameManager(owner, 2.0f) {
    Object::SetCreator(static_cast<OCreator<SlyderMngr>*>(this), 0, 0);
}

// A second SetProperty after a build returns at once, so a repeated "Data" block adds no second
// ball.
void SlyderMngr::SetProperty(const ParconCursor& cursor) {
    // A manager whose definition and scene entry both carry "Data" makes its ball and fade once.
    if (built) {
        return;
    }
    // The board is read as soon as "definition" is met, but MakeBalls runs only after every key,
    // so ballFileName and arrowFileName may follow the definition.
    std::string definition;
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "rollSound") {
            rollSound = key.NextString(true, "");
        } else if (name == "ballFileName") {
            ballFile = key.NextString(true, "");
        } else if (name == "arrowFileName") {
            arrowFile = key.NextString(true, "");
        } else if (name == "definition") {
            definition = key.NextString(true, "");
            ReadBoard(definition);
        }
    });
    // With no definition nothing is built and built stays false, so a later call can still build.
    if (definition.empty()) {
        return;
    }
    built = true;
    arrows.Load(arrowFile);
    MakeBalls(definition);
}

void SlyderMngr::ReadBoard(const std::string& path) {
    Board file;
    // Letters other than O, B, D and T keep the default values of Cell.
    ReadBoardFile(path, BoardLayout{{}, true, "EOBDT"}, file);
    offsetX = file.offsetX;
    offsetY = file.offsetY;
    columns = file.columns;
    rows = file.rows;
    // The ball is won only by falling through the drop.
    if (std::none_of(file.cells.begin(), file.cells.end(),
                     [](const std::string& row) { return row.find('D') != std::string::npos; })) {
        throw Exception("%s: the ball slider's board has no drop cell \"D\"",
                        MessagePart(path).c_str());
    }
    // The board is indexed column first: board[column][row].
    board.assign(static_cast<std::size_t>(columns),
                 std::vector<Cell>(static_cast<std::size_t>(rows)));
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            Cell& cell = board[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            switch (file.Cell(column, row)) {
            case 'O':
                cell.open = false;
                cell.blocked = true;
                break;
            case 'B':
                cell.start = true;
                break;
            case 'D':
                cell.open = false;
                cell.drop = true;
                break;
            case 'T':
                cell.open = false;
                cell.target = true;
                break;
            default:
                break;
            }
        }
    }
}

// When several drop cells exist, the last one in the column-then-row scan becomes the goal.
void SlyderMngr::MakeBalls(const std::string& path) {
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            if (board[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)].drop) {
                goalColumn = static_cast<float>(column);
                goalRow = static_cast<float>(row);
            }
        }
    }
    // Without an owner the goal is still recorded, but no ball is made and no exception is thrown.
    if (owner == nullptr) {
        return;
    }
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            if (!board[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)].start) {
                continue;
            }
            std::unique_ptr<Object> created = owner->CreateObject("PuzzleChunk", true);
            auto* made = dynamic_cast<PuzzleChunk*>(created.get());
            if (made == nullptr) {
                throw Exception("%s: \"PuzzleChunk\" makes no ball", MessagePart(path).c_str());
            }
            // Without a definition of its own the ball still needs a place and a picture.
            for (const char* system : {"POSI", "SPRT"}) {
                if (made->GetChunk(FourCC(system), 0) == nullptr) {
                    if (System* found = owner->FindSystem(FourCC(system))) {
                        made->AddToSystem(found, 0);
                    }
                }
            }
            SpriteRenderChunk* sprite = SpriteOf(*made);
            if (sprite == nullptr) {
                throw Exception("%s: the ball has no sprite", MessagePart(path).c_str());
            }
            // Depth, position and picture are set before the owner takes the object.
            sprite->zOrder = kBallDepth;
            made->ResolveDependencies();
            if (PositionChunk* position = PositionOf(*made)) {
                const auto [x, y] = CellCentre(column, row);
                position->x = x;
                position->y = y;
            }
            sprite->player.Load(ballFile);
            sprite->player.Play("idle", true, false, true, 0.0f);
            sprite->scale = kBallScale;
            // Unseen until the blurred picture of the location behind the game is taken (see
            // ShowBallOnceCaptured).
            sprite->alpha = 0.0f;
            // The owner takes ownership, and ball stays a raw pointer that OnObjectGoing clears
            // when the object is removed.
            owner->AddObject(std::move(created));
            ball = made;
        }
    }
    // Nothing could be rolled or won without a ball.
    if (ball == nullptr) {
        throw Exception("%s: the ball slider's board has no start cell \"B\"",
                        MessagePart(path).c_str());
    }
    // Registered only once a ball exists, so that OnObjectGoing can clear the pointer.
    owner->AddRemovalListener(this);
    std::unique_ptr<Object> created = owner->CreateObject("FxBlendIn", true);
    auto* blend = dynamic_cast<FxBlendIn*>(created.get());
    // Without a blend-in the ball and board still work; only the fade is skipped.
    if (blend == nullptr) {
        DebugLog("%s", "FxBlendIn is not a blend-in: the slider shows at once\n");
        return;
    }
    owner->AddObject(std::move(created));
    blend->ResolveDependencies();
    blend->Start("PUZZ", 0.0f, 2.0f);
}

// The base is told first, and then a departing ball is forgotten, so that later calls never reach
// a removed object.
void SlyderMngr::OnObjectGoing(Object* going) {
    MiniGameManager::OnObjectGoing(going);
    if (going == ball) {
        ball = nullptr;
    }
}

bool SlyderMngr::OnBoard(int32_t column, int32_t row) const {
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

// A cell off the board is not blocked; the roll scans below rely on their own bounds to stop
// there.
bool SlyderMngr::Blocked(int32_t column, int32_t row) const {
    return OnBoard(column, row) &&
           board[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)].blocked;
}

// The cast truncates toward zero: with offsetX 100 and a cellSize of 50, x 180 gives 1.6 and
// column 1, while x 60 gives -0.8 and column 0, not -1.
std::pair<int32_t, int32_t> SlyderMngr::CellAt(float x, float y) const {
    return {static_cast<int32_t>((x - static_cast<float>(offsetX)) / cellSize),
            static_cast<int32_t>((y - static_cast<float>(offsetY)) / cellSize)};
}

std::pair<float, float> SlyderMngr::CellCentre(int32_t column, int32_t row) const {
    return {static_cast<float>(offsetX) + static_cast<float>(column) * cellSize + kHalfCell,
            static_cast<float>(offsetY) + static_cast<float>(row) * cellSize + kHalfCell};
}

// The ball rests on cell centres, and subtracting kHalfCell brings it back to the cell's top-left
// corner, so CellAt returns the column and row that CellCentre was given. It returns (-1, -1) when
// there is no ball.
std::pair<int32_t, int32_t> SlyderMngr::BallCell() const {
    const PositionChunk* position = ball != nullptr ? PositionOf(*ball) : nullptr;
    if (position == nullptr) {
        return {-1, -1};
    }
    return CellAt(position->x - kHalfCell, position->y - kHalfCell);
}

// A roll only goes along the ball's row or column. The scan starts at the ball's own cell and
// stops one short of the first blocked cell. Example: the ball is in column 2 and column 5 is
// blocked, so a click to the right stops at column 4. With no blocked cell the roll reaches the
// board's last column or row going right or down, and index 1 going left or up.
std::pair<float, float> SlyderMngr::RollTarget(float x, float y) const {
    const PositionChunk* position = ball != nullptr ? PositionOf(*ball) : nullptr;
    if (position == nullptr) {
        return {x, y};
    }
    const auto [ballColumn, ballRow] = BallCell();
    const auto [column, row] = CellAt(x, y);
    if (row == ballRow && column > ballColumn) {
        int32_t stop = columns - 1;
        for (int32_t c = ballColumn; c < columns; ++c) {
            if (Blocked(c, row)) {
                stop = c - 1;
                break;
            }
        }
        return CellCentre(stop, row);
    }
    if (row == ballRow && column < ballColumn) {
        // Column 0 is never reached by rolling left: boards have their wall there.
        int32_t stop = 1;
        for (int32_t c = ballColumn; c >= 1; --c) {
            if (Blocked(c, row)) {
                stop = c + 1;
                break;
            }
        }
        return CellCentre(stop, row);
    }
    if (column == ballColumn && row > ballRow) {
        int32_t stop = rows - 1;
        for (int32_t r = ballRow; r < rows; ++r) {
            if (Blocked(column, r)) {
                stop = r - 1;
                break;
            }
        }
        return CellCentre(column, stop);
    }
    if (column == ballColumn && row < ballRow) {
        int32_t stop = 1;
        for (int32_t r = ballRow; r >= 1; --r) {
            if (Blocked(column, r)) {
                stop = r + 1;
                break;
            }
        }
        return CellCentre(column, stop);
    }
    // A diagonal click, or a click on the ball's own cell, gives back the ball's own position,
    // which means no move.
    return {position->x, position->y};
}

void SlyderMngr::PlayBall(const char* animation, bool loop) const {
    if (ball == nullptr) {
        return;
    }
    if (SpriteRenderChunk* sprite = SpriteOf(*ball)) {
        sprite->player.Play(animation, loop, false, true, 0.0f);
    }
}

// Strictly closer than kNear, measured from the ball's position.
bool SlyderMngr::BallNear(float x, float y) const {
    const PositionChunk* position = ball != nullptr ? PositionOf(*ball) : nullptr;
    return position != nullptr && std::hypot(position->x - x, position->y - y) < kNear;
}

void SlyderMngr::Leave() {
    MiniGameManager::Leave();
    RequestLeave();
}

// The click needs a ball with a position and a cell other than the ball's own.
void SlyderMngr::Roll() {
    const PositionChunk* position = ball != nullptr ? PositionOf(*ball) : nullptr;
    if (position == nullptr) {
        return;
    }
    const auto ballCell = BallCell();
    const auto mouseCell = CellAt(Mouse.x, Mouse.y);
    if (ballCell == mouseCell) {
        return;
    }
    const auto [x, y] = RollTarget(Mouse.x, Mouse.y);
    const bool inLine = ballCell.first == mouseCell.first || ballCell.second == mouseCell.second;
    // The roll sound plays only when the target differs from where the ball stands. A diagonal
    // click gets the ball's own position back and makes no sound.
    if (x != position->x || y != position->y) {
        Sounds.PlayByName(rollSound, false, SoundManager::kFullVolume, 0);
    }
    if (inLine) {
        rollTargetX = x;
        rollTargetY = y;
        rolling = true;
    }
}

// Nothing is handled once the game has finished or has asked to leave.
void SlyderMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (finished || LeaveRequested()) {
        return;
    }
    // Escape is read from the keyboard state whatever message arrived. It leaves only while the
    // backdrop is shown, but it drops the held tool whenever a level exists.
    if (Keyboard.KeyPressed(kEscape)) {
        if (BackdropShown()) {
            Leave();
        }
        if (GameLevel != nullptr) {
            DropHeldTool();
        }
        return;
    }
    // Only a left-button press goes on from here.
    if (id != KeyboardSystem::kLeftDown || param != KeyboardSystem::kPressed) {
        return;
    }
    // The whole screen is play without a backdrop; with one, a press well off it leaves, unless
    // the backdrop has faded or the press is on the HUD.
    if (const std::optional<Rect> backdrop = BackdropRect()) {
        // The backdrop is widened by kBackdropMargin on each side, and the background's collision
        // region is set to the same area relative to its position. BackdropRect only returns a
        // rectangle when that position exists.
        const Rect widened{backdrop->left - kBackdropMargin, backdrop->top - kBackdropMargin,
                           backdrop->right + kBackdropMargin, backdrop->bottom + kBackdropMargin};
        if (auto* region =
                dynamic_cast<CollisionChunk*>(SceneBackground->GetChunk(FourCC("COLI"), 0))) {
            const PositionChunk& position = *PositionOf(*SceneBackground);
            region->left = widened.left - position.x;
            region->right = widened.right - position.x;
            region->top = widened.top - position.y;
            region->bottom = widened.bottom - position.y;
        }
        // A press leaves only when it is outside the widened area, the backdrop is still shown,
        // and the press is above kHudTop.
        if (!widened.Contains(Mouse.x, Mouse.y) && BackdropShown() && Mouse.y < kHudTop) {
            Leave();
            return;
        }
    }
    // Presses made while the ball rolls are ignored, so a roll always finishes at its target.
    if (!rolling) {
        Roll();
    }
}

// The arrow is cleared on every call, so Draw shows one only when this frame chose it. Without a
// backdrop no arrow is ever shown.
void SlyderMngr::Hover() {
    arrowDirection.clear();
    const std::optional<Rect> backdrop = BackdropRect();
    if (rolling || finished || ball == nullptr || !backdrop ||
        !backdrop->Contains(Mouse.x, Mouse.y)) {
        return;
    }
    const auto [ballColumn, ballRow] = BallCell();
    const auto [column, row] = CellAt(Mouse.x, Mouse.y);
    // The cell next to the ball in the chosen direction must be on the board and unblocked, or no
    // arrow appears.
    const auto open = [this](int32_t c, int32_t r) { return OnBoard(c, r) && !Blocked(c, r); };
    struct Way {
        bool taken;
        const char* direction;
        const char* animation;
    };
    const Way ways[] = {
        {column == ballColumn && row > ballRow && open(ballColumn, ballRow + 1), "Down",
         "exit_down"},
        {column == ballColumn && row < ballRow && open(ballColumn, ballRow - 1), "Up", "exit_up"},
        {row == ballRow && column > ballColumn && open(ballColumn + 1, ballRow), "Right",
         "exit_right"},
        {row == ballRow && column < ballColumn && open(ballColumn - 1, ballRow), "Left",
         "exit_left"},
    };
    // Up and down need the ball's column and left and right need its row. Both hold only on the
    // ball's own cell, where no entry is taken, so at most one way applies.
    for (const Way& way : ways) {
        if (way.taken) {
            arrowDirection = way.direction;
            arrows.Play(way.animation, true, false, true, 0.0f);
            return;
        }
    }
}

// The drop cell is checked before any target. Either one, once the ball is within kNear of its
// centre, sets finished, and fallen makes the effects happen only once.
void SlyderMngr::CheckHoles() {
    if (ball == nullptr) {
        return;
    }
    // This step is skipped while goalColumn is negative.
    if (goalColumn >= 0.0f) {
        const auto [x, y] =
            CellCentre(static_cast<int32_t>(goalColumn), static_cast<int32_t>(goalRow));
        if (BallNear(x, y)) {
            if (!fallen) {
                fallen = true;
                PlayBall("complete", false);
                Sounds.PlayByName("ball_fall", false, SoundManager::kFullVolume, 0);
                // The board tells the win until it closes; the trap's fall has no such sign.
                ShowBackgroundWon();
                // The win is booked like every other game's, so that the story can ask for it.
                SetCompletionFlag();
                if (ModalLevel != nullptr) {
                    ModalLevel->won = true;
                }
            }
            finished = true;
            return;
        }
    }
    // The ball's own cell must be a target; off the board it never is.
    const auto [column, row] = BallCell();
    if (!OnBoard(column, row) ||
        !board[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)].target) {
        return;
    }
    const auto [x, y] = CellCentre(column, row);
    if (BallNear(x, y)) {
        // A target cell only plays the animation and sets returnFlag; it gives no sound, no won
        // background and no completion flag.
        if (!fallen) {
            fallen = true;
            PlayBall("complete", false);
            if (ModalLevel != nullptr) {
                ModalLevel->returnFlag = true;
            }
        }
        finished = true;
    }
}

// Each call moves the ball by kRollSpeed * dt toward the target. Example: a speed of 300 and a dt
// of 0.02 move it 6 units, and when 4 units remain it is placed on the target.
void SlyderMngr::MoveBall(float dt) {
    PositionChunk* position = ball != nullptr ? PositionOf(*ball) : nullptr;
    // A lost ball also ends any roll.
    if (position == nullptr) {
        rolling = false;
        return;
    }
    if (!rolling) {
        PlayBall("idle", true);
        return;
    }
    PlayBall("roll", true);
    const float dx = rollTargetX - position->x;
    const float dy = rollTargetY - position->y;
    const float distance = std::hypot(dx, dy);
    const float step = kRollSpeed * dt;
    if (distance > step) {
        position->x += dx / distance * step;
        position->y += dy / distance * step;
    } else {
        position->x = rollTargetX;
        position->y = rollTargetY;
    }
    // Within kNear the ball is placed exactly on the target and the roll ends, so BallCell and the
    // hole checks see an exact centre.
    if (std::hypot(rollTargetX - position->x, rollTargetY - position->y) < kNear) {
        position->x = rollTargetX;
        position->y = rollTargetY;
        rolling = false;
        PlayBall("idle", true);
    }
}

// While the level still waits for its blurred background capture, the ball stays invisible. After
// that its alpha is set once, and ballShown stops further changes.
void SlyderMngr::ShowBallOnceCaptured() {
    const NormalLevelSystem* system = MiniGameSystem();
    const bool capturePending = ModalLevel != nullptr && ModalLevel->renderBluredBackground &&
                                system != nullptr && system->captureNeeded;
    SpriteRenderChunk* sprite = ball != nullptr ? SpriteOf(*ball) : nullptr;
    if (ballShown || capturePending || sprite == nullptr) {
        return;
    }
    sprite->alpha = 1.0f;
    ballShown = true;
}

// The ball is revealed, the arrow chosen and animated, and then the holes are checked before the
// ball moves.
bool SlyderMngr::Update(float dt) {
    ShowBallOnceCaptured();
    Hover();
    arrows.Update(dt);
    if (!finished) {
        CheckHoles();
        // When CheckHoles finishes the game this frame, MoveBall is skipped and the delay starts
        // at once.
        if (!finished) {
            MoveBall(dt);
            return true;
        }
    }
    // Update keeps returning true while winDelay runs down by dt.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    // Unless CloseFlagSet holds, the game_won sound plays and the level is marked won. Then a
    // leave is asked for and false is returned.
    if (!CloseFlagSet()) {
        Sounds.PlayByName("game_won", false, SoundManager::kFullVolume, 0);
        if (ModalLevel != nullptr) {
            ModalLevel->won = true;
        }
    }
    RequestLeave();
    return false;
}

// The arrow is drawn only while play goes on, an arrow was chosen, and the ball has a position.
void SlyderMngr::Draw() {
    const PositionChunk* position = ball != nullptr ? PositionOf(*ball) : nullptr;
    if (finished || LeaveRequested() || arrowDirection.empty() || position == nullptr) {
        return;
    }
    float x = position->x;
    float y = position->y;
    if (arrowDirection == "Up") {
        y -= kArrowReach;
    } else if (arrowDirection == "Down") {
        y += kArrowReach;
    } else if (arrowDirection == "Left") {
        x -= kArrowReach;
    } else {
        // Any other direction can only be "Right", the one value Hover sets that is left.
        x += kArrowReach;
    }
    // The arrow is drawn kArrowReach from the ball's centre, at the ball's depth.
    arrows.Draw(x, y, kBallDepth, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu);
}
