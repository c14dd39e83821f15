/*
 * Shared machinery for the board mini-games: each piece holds a ManagerLink to its
 * MiniGameManager, which collects the pieces once, tests for a win each Update and, after its win
 * delay, arms the leave request that LeaveRequested reports to the pieces. Escape, or a left press
 * in a game's leave zone, goes through OnMessage to Leave, which sets the mini-game level's close
 * flag. Free helpers pick a random start angle and start a quarter-turn effect on a piece.
 */
#include "puzzles/MiniGame.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/PositionSystem.h"
#include "engine/Random.h"
#include "media/AnimPlayer.h"
#include "media/SoundManager.h"
#include "puzzles/PuzzleSupport.h"
#include "ui/HudParts.h"
#include "world/BaseGameObject.h"
#include "world/FxPath.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/fx/FxRotate.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

struct SparkLeg {
    float startX, startY, endX, endY;
};

// The border of the board, clockwise from the top left.
constexpr std::array<SparkLeg, 4> kBorder = {{
    {253.0f, 121.0f, 775.0f, 119.0f},
    {775.0f, 119.0f, 775.0f, 646.0f},
    {775.0f, 646.0f, 253.0f, 646.0f},
    {253.0f, 646.0f, 253.0f, 121.0f},
}};

} // namespace

float RandomQuarterTurn() {
    // Values 0, 1 and 2 give 0, 90 and 180 degrees; 3 to 9 all give 270, so 5 gives 270.
    const int32_t quarter = Random() % 10;
    return quarter >= 3 ? 270.0f : static_cast<float>(quarter * 90);
}

bool StartPieceTurn(const char* effectClass, Object& piece, int direction) {
    if (ModalLevel == nullptr || piece.owner == nullptr) {
        return false;
    }
    // Created through the piece's owner but added to the mini-game level; when the cast fails the
    // unique_ptr frees the object on return.
    std::unique_ptr<Object> created = piece.owner->CreateObject(effectClass, true);
    auto* turn = dynamic_cast<FxQuarterTurn*>(created.get());
    if (turn == nullptr) {
        DebugLog("%s is not a quarter turn: the piece stays\n", effectClass);
        return false;
    }
    // The direction is set before the effect joins the level; target and dependencies come after.
    turn->direction = direction;
    ModalLevel->AddObject(std::move(created));
    turn->target = &piece;
    turn->ResolveDependencies();
    return true;
}

// ---------------------------------------------------------------------------------------------
// ManagerLink

void ManagerLink::Attach(Object& piece, MiniGameManager& newManager) {
    manager = &newManager;
    managerGone = false;
    if (piece.owner != nullptr) {
        // Registers the piece as a removal listener, so its ObjectGoing hears when the manager
        // itself is removed.
        piece.owner->AddRemovalListener(&piece);
    }
}

void ManagerLink::ObjectGoing(const Object* going) {
    if (going != nullptr && going == manager) {
        manager = nullptr;
        managerGone = true;
    }
}

bool ManagerLink::Finished() const {
    // True once the manager is removed or reports finished, so pieces stop taking presses in
    // either case.
    return managerGone || (manager != nullptr && manager->finished);
}

// ---------------------------------------------------------------------------------------------
// MiniGameManager

MiniGameManager::MiniGameManager(ObjectsManager* owner, float winDelay)
    : Object(owner), winDelay(winDelay) {}

MiniGameManager::~MiniGameManager() = default;

bool MiniGameManager::InBoardLeaveZone(float x, float y) {
    // Example: (100, 400) is left of 200 and above 700, so it is in the zone; every point at y 700
    // or more is outside it.
    return y < 100.0f || (y < 700.0f && (x < 200.0f || x > 800.0f));
}

bool MiniGameManager::ItemHeld() {
    return HeldItemShown && !HeldItemAnim.GetFileName().empty();
}

int MiniGameManager::PressOnPiece(BaseGameObject& piece, uint32_t id, uint32_t param) {
    // Gives 1 for a left press and -1 for a right press inside the piece's COLI box, and 0
    // otherwise, including whenever an item is held.
    if (param != KeyboardSystem::kPressed ||
        (id != KeyboardSystem::kLeftDown && id != KeyboardSystem::kRightDown) || ItemHeld()) {
        return 0;
    }
    const auto* collision = dynamic_cast<const CollisionChunk*>(piece.GetChunk(FourCC("COLI"), 0));
    if (collision == nullptr || !collision->Contains(Mouse.x, Mouse.y)) {
        return 0;
    }
    return id == KeyboardSystem::kLeftDown ? 1 : -1;
}

bool MiniGameManager::LeaveRequested() {
    const NormalLevelSystem* system = MiniGameSystem();
    return system != nullptr && system->leaveArmed;
}

bool MiniGameManager::CloseFlagSet() {
    return ModalLevel != nullptr && ModalLevel->returnFlag;
}

void MiniGameManager::DropHeldTool() {
    if (GameLevel == nullptr || GameLevel->levelSystem == nullptr) {
        DebugLog("%s", "No game level: no tool to drop\n");
        return;
    }
    // Tool flag and cursor are cleared before the HUD lookup, so they are reset even when the HUD
    // has no tool slots.
    GameLevel->levelSystem->toolInUse = false;
    ToolCursorShown = false;
    ToolSlotsPart* slots = FindHudPart<ToolSlotsPart>("UIPermanentSlotMngr");
    if (slots == nullptr) {
        DebugLog("%s", "The HUD has no tool slots to reset\n");
        return;
    }
    slots->ResetToolSlots();
}

void MiniGameManager::SpawnBorderSparks() {
    if (ModalLevel == nullptr) {
        DebugLog("%s", "No mini-game level: no sparks\n");
        return;
    }
    // One FxPath per side of kBorder; the first failed cast stops the rest.
    for (const SparkLeg& leg : kBorder) {
        std::unique_ptr<Object> created = ModalLevel->CreateObject("FxPath", true);
        auto* spark = dynamic_cast<FxPath*>(created.get());
        if (spark == nullptr) {
            DebugLog("%s", "FxPath is not a spark: no sparks\n");
            return;
        }
        spark->Start(kSparkParticles, leg.startX, leg.startY, leg.endX, leg.endY, 1.0f, 0.0f);
        ModalLevel->AddObject(std::move(created));
        spark->ResolveDependencies();
    }
}

void MiniGameManager::CollectPieces(std::string_view pieceClass) {
    if (collected || owner == nullptr) {
        return;
    }
    // Set first, so later calls return at once and no piece is attached twice.
    collected = true;
    owner->AddRemovalListener(this);
    int index = 0;
    for (const std::unique_ptr<Object>& slot : owner->Objects()) {
        Object* object = slot.get();
        if (object == nullptr || object == this || object->GetClassName() != pieceClass) {
            continue;
        }
        // Objects without a link are skipped and get no index, so indices run 0, 1, 2 over linked
        // pieces only, in the owner's order.
        ManagerLink* link = LinkOf(*object);
        if (link == nullptr) {
            continue;
        }
        link->Attach(*object, *this);
        SetUpPiece(*object, index++);
        pieces.push_back(object);
    }
    // The random start, so that a run can be followed (and a scripted one planned) from the log.
    std::string start;
    for (Object* piece : pieces) {
        const auto* position =
            dynamic_cast<const PositionChunk*>(piece->GetChunk(FourCC("POSI"), 0));
        // Each rotation is logged truncated to whole degrees, 0 for a piece without a position.
        start +=
            " " + std::to_string(position != nullptr ? static_cast<int>(position->rotation) : 0);
    }
    DebugLog("%s: %zu pieces, starting at%s\n", GetClassName().c_str(), pieces.size(),
             start.c_str());
}

void MiniGameManager::OnObjectGoing(Object* going) {
    std::erase(pieces, going);
}

bool MiniGameManager::AcceptsLeave() const {
    // A leave is taken only while the game runs and before one is armed.
    return !finished && !LeaveRequested();
}

bool MiniGameManager::WantsToLeave(uint32_t id, uint32_t param) const {
    if (Keyboard.KeyPressed(kEscape)) {
        return true;
    }
    return id == KeyboardSystem::kLeftDown && param == KeyboardSystem::kPressed &&
           InLeaveZone(Mouse.x, Mouse.y);
}

void MiniGameManager::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (AcceptsLeave() && WantsToLeave(id, param)) {
        Leave();
    }
}

void MiniGameManager::Leave() {
    if (ModalLevel != nullptr) {
        // The close flag set here is what CloseFlagSet reads in Update.
        ModalLevel->returnFlag = true;
    } else {
        DebugLog("%s", "No mini-game level: the close flag is not set\n");
    }
    finished = true;
}

void MiniGameManager::Win() {
    // Each step is chosen per game through WinStepsOfGame; the flag and the reward share one
    // profile write group.
    const WinSteps steps = WinStepsOfGame();
    if (steps.completionFlag) {
        if (GameLevel == nullptr || ModalLevel == nullptr || CurrentPlayer == nullptr) {
            DebugLog("The completion flag is not set: %s\n",
                     CurrentPlayer == nullptr ? "no profile" : "no game or mini-game level");
        } else {
            // The win and its reward in one write of the profile.
            Player::WriteGroup write(CurrentPlayer);
            CurrentPlayer->SetFlag(GameLevel->GetName(), ModalLevel->GetName() + "_completed", 1);
            GiveMiniGameReward();
        }
    }
    if (!steps.sound.empty()) {
        Sounds.PlayByName(steps.sound, false, SoundManager::kFullVolume, 0);
    }
    if (steps.wonFlag && ModalLevel != nullptr) {
        ModalLevel->won = true;
    }
    if (steps.borderSparks) {
        SpawnBorderSparks();
    }
}

bool MiniGameManager::Update(float dt) {
    // Runs every frame before the test, finished or not.
    BeforeWinTest(dt);
    if (!finished) {
        if (!WinTest()) {
            return true;
        }
        // A win found while the close flag is set still finishes the game but skips the win steps.
        if (!CloseFlagSet()) {
            Win();
        }
        finished = true;
    }
    // Example: with a delay of 0.5 and dt 0.25, the winning frame leaves 0.25, the next 0, and the
    // third arms the leave and returns false.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    if (NormalLevelSystem* system = MiniGameSystem()) {
        system->leaveArmed = true;
    } else {
        DebugLog("%s", "No mini-game level: the leave request is not set\n");
    }
    return false;
}
