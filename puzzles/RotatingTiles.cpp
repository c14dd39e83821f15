/*
 * Runs a tile-turning puzzle. The manager collects the scene's PuzzleChunk tiles as its pieces and
 * gives each one a rotation from RandomQuarterTurn. Each tile turns on a press through the shared
 * mini-game press handling. The win comes once every tile's rotation reads exactly zero. Each tile
 * keeps its rotation in its POSI position chunk, which both the setup and the win test go through.
 */
#include "puzzles/RotatingTiles.h"

#include "engine/FourCC.h"
#include "engine/PositionSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "world/Level.h"

// ---------------------------------------------------------------------------------------------
// PuzzleChunk

PuzzleChunk::PuzzleChunk(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<PuzzleChunk>*>(this), 0, 0);
}

// A tile without a position chunk reads as unrotated, so it never holds back the win.
float PuzzleChunk::RotationDegrees() const {
    const auto* position = dynamic_cast<const PositionChunk*>(GetChunk(FourCC("POSI"), 0));
    return position != nullptr ? position->rotation : 0.0f;
}

// Does nothing when the tile has no position chunk, so the random setup leaves such a tile
// untouched.
void PuzzleChunk::SetRotation(float degrees) {
    if (auto* position = dynamic_cast<PositionChunk*>(GetChunk(FourCC("POSI"), 0))) {
        position->rotation = degrees;
    }
}

void PuzzleChunk::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameButtonX::OnObjectGoing(going);
}

void PuzzleChunk::OnMessage(const void*, uint32_t id, uint32_t param) {
    // A tile that no manager took turns too; one whose manager has gone does not.
    if (manager.Finished() || clickEvent != kTurnEvent || turning) {
        return;
    }
    // A zero direction means the message was no turning press on this tile. Without a modal level
    // no turn is started.
    const int direction = MiniGameManager::PressOnPiece(*this, id, param);
    if (direction == 0 || ModalLevel == nullptr) {
        return;
    }
    StartPieceTurn("FxRotate", *this, direction);
}

// ---------------------------------------------------------------------------------------------
// PuzzleMngr

PuzzleMngr::PuzzleMngr(ObjectsManager* owner) : MiniGameManager(owner, 0.5f) {
    Object::SetCreator(static_cast<OCreator<PuzzleMngr>*>(this), 0, 0);
}

void PuzzleMngr::SetProperty(const ParconCursor&) {
    CollectPieces(PuzzleChunk::kClassName);
}

ManagerLink* PuzzleMngr::LinkOf(Object& piece) {
    auto* tile = dynamic_cast<PuzzleChunk*>(&piece);
    return tile != nullptr ? &tile->manager : nullptr;
}

void PuzzleMngr::SetUpPiece(Object& piece, int) {
    static_cast<PuzzleChunk&>(piece).SetRotation(RandomQuarterTurn());
}

bool PuzzleMngr::WinTest() {
    for (const Object* piece : pieces) {
        // The comparison is exact: a rotation stored as 360 rather than 0 keeps the puzzle
        // unsolved.
        if (static_cast<const PuzzleChunk*>(piece)->RotationDegrees() != 0.0f) {
            return false;
        }
    }
    return true;
}

WinSteps PuzzleMngr::WinStepsOfGame() const {
    WinSteps steps;
    steps.borderSparks = true;
    return steps;
}
