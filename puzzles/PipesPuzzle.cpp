/*
 * Runs the pipes board: each PipesPuzzleChunk turns a quarter on a left or right press and, every
 * Update, derives its open ends from its type, its current angle and the board version. Before
 * each win test the manager clears every piece's watered mark, pins the source (index 0) at its
 * angle and floods from it through neighbours whose facing ends are both open. The board is solved
 * when every piece is watered, and in version 0 the exit piece must also sit at 180 degrees.
 * Leaving fades the board out and drops the player's tool.
 */
#include "puzzles/PipesPuzzle.h"

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Log.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/RenderChunk.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "world/FxBlend.h"
#include "world/Level.h"

#include <array>
#include <memory>
#include <optional>

namespace {

// Short aliases of the chunk's direction constants, used by the opening tables and Trace.
constexpr uint32_t L = PipesPuzzleChunk::kLeft;
constexpr uint32_t R = PipesPuzzleChunk::kRight;
// Bit 8 leads up in versions 0 and 1 and down in version 2; bit 16 the other way.
constexpr uint32_t B8 = PipesPuzzleChunk::kUpInVersions01;
constexpr uint32_t B16 = PipesPuzzleChunk::kDownInVersions01;

// The ends of the elbow "A" at 0, 90, 180 and 270 degrees: as directions, up and left at 0 and
// down and right at 180 in every version.
constexpr std::array<uint32_t, 4> kElbow01 = {B8 | L, B8 | R, B16 | R, B16 | L};
constexpr std::array<uint32_t, 4> kElbow2 = {B16 | L, B8 | L, B8 | R, B16 | R};
// The straight pipe "B" at 0 (and 180) and at 90 (and 270).
constexpr std::array<uint32_t, 2> kStraight01 = {B8 | B16, L | R};
constexpr std::array<uint32_t, 2> kStraight2 = {L | R, B8 | B16};

} // namespace

// ---------------------------------------------------------------------------------------------
// PipesPuzzleChunk

PipesPuzzleChunk::PipesPuzzleChunk(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<PipesPuzzleChunk>*>(this), 0, 0);
}

uint32_t PipesPuzzleChunk::OpeningsOf(std::string_view type, int rotation, int version) {
    // Any angle other than 0, 90, 180 or 270 has no openings, so a piece mid-turn at 89.9 degrees,
    // truncated to 89, connects to nothing.
    if (rotation % 90 != 0 || rotation < 0 || rotation > 270) {
        return 0;
    }
    // Example: type "B" at 270 in version 1 gives quarter 3, index 3 % 2 = 1, so L | R.
    const auto quarter = static_cast<std::size_t>(rotation / 90);
    const bool second = version == 2;
    if (type == "A") {
        return (second ? kElbow2 : kElbow01)[quarter];
    }
    if (type == "B") {
        return (second ? kStraight2 : kStraight01)[quarter % 2];
    }
    return 0;
}

float PipesPuzzleChunk::RotationDegrees() const {
    const auto* position = dynamic_cast<const PositionChunk*>(GetChunk(FourCC("POSI"), 0));
    return position != nullptr ? position->rotation : 0.0f;
}

int PipesPuzzleChunk::Rotation() const {
    // Truncates toward zero, giving the whole degrees OpeningsOf expects.
    return static_cast<int>(RotationDegrees());
}

void PipesPuzzleChunk::SetRotation(float degrees) {
    if (PositionChunk* position = PositionOf(*this)) {
        position->rotation = degrees;
    }
}

void PipesPuzzleChunk::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "type") {
            type = key.NextString(true, "");
        }
    });
}

void PipesPuzzleChunk::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameButtonX::OnObjectGoing(going);
}

bool PipesPuzzleChunk::Update(float dt) {
    GameButtonX::Update(dt);
    // Nothing below runs until the manager has collected this piece.
    if (!manager.Collected()) {
        return true;
    }
    auto* sprite = dynamic_cast<SpriteRenderChunk*>(GetChunk(FourCC("SPRT"), 0));
    if (index == 0 && sprite != nullptr) {
        sprite->alpha = 0.0f;
    }
    if (sprite != nullptr) {
        // The source is where the water comes from, full whatever the trace says: hidden as it
        // is, a fade of the whole board (the win's, or a leave's) still shows it for a moment,
        // over the slab's picture of it full of water.
        const bool full = watered || index == 0;
        const std::string picture = full ? type + "_connected" : type;
        sprite->player.Play(picture, true, false, true, 0.0f);
    }
    // Recomputed every frame from the current angle, so a finished turn counts in the next trace.
    openings = OpeningsOf(type, Rotation(), BoardVersion());
    return true;
}

int32_t PipesPuzzleChunk::BoardVersion() const {
    const auto* pipes = dynamic_cast<const PipesPuzzleMngr*>(manager.Get());
    return pipes != nullptr ? pipes->version : 0;
}

void PipesPuzzleChunk::OnMessage(const void*, uint32_t id, uint32_t param) {
    // The source never turns; presses are also ignored once the game is over or a leave is armed,
    // when the click event is not the turn event, or while a turn runs.
    if (index == 0 || !manager.Collected() || manager.Finished() ||
        MiniGameManager::LeaveRequested() || clickEvent != kTurnEvent || turning) {
        return;
    }
    const int direction = MiniGameManager::PressOnPiece(*this, id, param);
    if (direction == 0 || ModalLevel == nullptr) {
        return;
    }
    // The sound plays only when the turn effect was created.
    if (StartPieceTurn("FxPipeRotate", *this, direction)) {
        Sounds.PlayByName("metal_scrape", false, SoundManager::kFullVolume, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// PipesPuzzleMngr

PipesPuzzleMngr::PipesPuzzleMngr(ObjectsManager* owner) : MiniGameManager(owner, 0.5f) {
    Object::SetCreator(static_cast<OCreator<PipesPuzzleMngr>*>(this), 0, 0);
}

void PipesPuzzleMngr::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "version") {
            version = key.NextInt(true, 0);
        }
    });
    // Read before collecting: CollectPieces runs once, so only the call that first fills the list
    // checks the count.
    const bool first = pieces.empty();
    CollectPieces(PipesPuzzleChunk::kClassName);
    // The trace and the exit piece read the whole board by index.
    if (first && pieces.size() != kPieces) {
        const std::string scene = owner != nullptr ? owner->ReadingPath() : std::string();
        throw Exception("%s: the pipes board has %zu pieces instead of %d",
                        MessagePart(scene.empty() ? "a scene" : scene).c_str(), pieces.size(),
                        kPieces);
    }
}

ManagerLink* PipesPuzzleMngr::LinkOf(Object& piece) {
    auto* pipe = dynamic_cast<PipesPuzzleChunk*>(&piece);
    return pipe != nullptr ? &pipe->manager : nullptr;
}

// Each piece starts at a random quarter turn and takes its collection order as index; the source's
// sprite starts hidden.
void PipesPuzzleMngr::SetUpPiece(Object& piece, int index) {
    auto& pipe = static_cast<PipesPuzzleChunk&>(piece);
    pipe.SetRotation(RandomQuarterTurn());
    pipe.index = index;
    if (index == 0) {
        if (auto* sprite = dynamic_cast<RenderChunk*>(pipe.GetChunk(FourCC("SPRT"), 0))) {
            sprite->alpha = 0.0f;
        }
    }
}

PipesPuzzleChunk* PipesPuzzleMngr::Piece(int index) const {
    // Out of range gives null, which Trace treats as no neighbour.
    if (index < 0 || static_cast<std::size_t>(index) >= pieces.size()) {
        return nullptr;
    }
    return static_cast<PipesPuzzleChunk*>(pieces[static_cast<std::size_t>(index)]);
}

void PipesPuzzleMngr::Trace(int index) {
    PipesPuzzleChunk* pipe = Piece(index);
    // The mark both records the result and keeps the recursion from entering a piece twice.
    if (pipe == nullptr || pipe->watered) {
        return;
    }
    // Which bit faces down depends on the version, as in the tables.
    const uint32_t down = version == 2 ? B8 : B16;
    const uint32_t up = version == 2 ? B16 : B8;
    // A neighbour is taken when both have the end towards each other; it never wraps across
    // rows.
    const auto take = [this, pipe](int neighbour, uint32_t mine, uint32_t theirs) {
        const PipesPuzzleChunk* other = Piece(neighbour);
        if (other != nullptr && (pipe->openings & mine) != 0 && (other->openings & theirs) != 0) {
            // A reached piece is marked once it links with any neighbour, including the one the
            // water came from.
            pipe->watered = true;
            Trace(neighbour);
        }
    };
    // At index kColumns - 1, (index + 1) % kColumns is 0, so there is no right neighbour; index
    // kColumns has no left one; the first row has none above and the last none below.
    const bool right = index < kPieces - 1 && (index + 1) % kColumns != 0;
    const bool left = index >= 1 && index % kColumns != 0;
    const bool below = index < kPieces - kColumns;
    const bool above = index >= kColumns;
    if (right) {
        take(index + 1, R, L);
    }
    // Version 2 tries left before below, the others below before left; only the order of the
    // recursion differs.
    if (version == 2) {
        if (left) {
            take(index - 1, L, R);
        }
        if (below) {
            take(index + kColumns, down, up);
        }
    } else {
        if (below) {
            take(index + kColumns, down, up);
        }
        if (left) {
            take(index - 1, L, R);
        }
    }
    if (above) {
        take(index - kColumns, up, down);
    }
}

bool PipesPuzzleMngr::TraceWater() {
    // Last frame's marks are cleared so that a turned piece can lose its water.
    for (int i = 0; i < kPieces; ++i) {
        if (PipesPuzzleChunk* pipe = Piece(i)) {
            pipe->watered = false;
        }
    }
    if (PipesPuzzleChunk* source = Piece(0)) {
        // The player cannot change the source: it is held at its angle every step.
        source->SetRotation(version == 2 ? 270.0f : 90.0f);
        // Openings are recomputed here because the angle was just set.
        source->openings = PipesPuzzleChunk::OpeningsOf(source->type, source->Rotation(), version);
    }
    Trace(0);
    // One dry piece fails the whole board.
    for (const Object* piece : pieces) {
        if (!static_cast<const PipesPuzzleChunk*>(piece)->watered) {
            return false;
        }
    }
    return true;
}

void PipesPuzzleMngr::BeforeWinTest(float) {
    // Stored for WinTest, which MiniGameManager::Update calls right after this.
    lastTrace = TraceWater();
}

bool PipesPuzzleMngr::WinTest() {
    if (!lastTrace) {
        return false;
    }
    if (version == 0) {
        const PipesPuzzleChunk* exit = Piece(kExitPiece);
        // Exact comparison: the exit counts only at exactly 180 degrees, never mid-turn.
        return exit != nullptr && exit->RotationDegrees() == 180.0f;
    }
    return true;
}

WinSteps PipesPuzzleMngr::WinStepsOfGame() const {
    WinSteps steps;
    // The default steps, except for the sound and with no won flag.
    steps.sound = "waterflow";
    steps.wonFlag = false;
    return steps;
}

bool PipesPuzzleMngr::AcceptsLeave() const {
    return MiniGameManager::AcceptsLeave() && ModalLevel != nullptr && ModalLevel->blendFinished;
}

void PipesPuzzleMngr::Leave() {
    if (ModalLevel == nullptr) {
        MiniGameManager::Leave();
        return;
    }
    Level& miniGame = *ModalLevel;
    // The blend joins the level only when the cast succeeds; otherwise the unique_ptr frees it on
    // return.
    std::unique_ptr<Object> created = miniGame.CreateObject("FxBlendOut", true);
    auto* blend = dynamic_cast<FxBlendOut*>(created.get());
    if (blend != nullptr) {
        miniGame.AddObject(std::move(created));
    }
    // The close flag and finished are set whether or not a blend was made.
    miniGame.returnFlag = true;
    finished = true;
    if (blend != nullptr) {
        // Dependencies are resolved after the blend joins the level, then it is started on each of
        // the three labels.
        blend->ResolveDependencies();
        for (const char* label : {"PUZZ", "BACK", "FINN"}) {
            blend->Start(label, 0, 0.0f);
        }
    } else {
        DebugLog("%s", "FxBlendOut is not a blend-out: the pipes fade out with the level\n");
    }
    if (GameLevel != nullptr) {
        // The tool is dropped only when a game level exists.
        DropHeldTool();
    }
}
