/*
 * A gesture mini-game with an optional tutorial. Each GestureGameElement waits for the gesture
 * named in its gestureName, and the GestureGameMngr wins once every collected element has
 * recognised its gesture. With showTutorial set, the manager walks the kSteps table from waiting
 * for the wand through sort, row, column and flash. It opens tutorial pop-ups whose in-game loops
 * may run the game beneath them, and an element then counts only the gesture the current step asks
 * for. A win writes the location flag and reward together, and adds sparks in the barrow game.
 * After the win delay it requests leave and returns false to end.
 */
#include "puzzles/GestureGame.h"

#include "engine/FourCC.h"
#include "engine/Log.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/PuzzleSupport.h"
#include "puzzles/SkillGameSupport.h"
#include "ui/InGameFlow.h"
#include "ui/ModalProcesses.h"
#include "world/FxPath.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <memory>

namespace {

constexpr const char* kGestureRingParticles = "gfx/fx/green_glow_ring.prt";
constexpr const char* kHighlightParticles = "gfx/fx/object_hili2.prt";
// TutorialScreen joins this folder with a name and ".txt", so "wand" becomes the folder followed
// by "wand.txt".
constexpr const char* kTutorials = "menus\\tutorials\\mini-games-tutorials\\";

std::string TutorialScreen(const char* name) {
    return std::string(kTutorials) + name + ".txt";
}

// True when the level system reports a tool in use.
bool WandSelected() {
    return GameLevel != nullptr && GameLevel->levelSystem != nullptr &&
           GameLevel->levelSystem->toolInUse;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GestureGameElement

GestureGameElement::GestureGameElement(ObjectsManager* owner) : GameAnim(owner) {
    Object::SetCreator(static_cast<OCreator<GestureGameElement>*>(this), 0, 0);
}

void GestureGameElement::SetProperty(const ParconCursor& cursor) {
    GameAnim::SetProperty(cursor);
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "gestureName") {
            gestureName = key.NextString(true, "");
        }
    });
}

void GestureGameElement::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    GameAnim::OnObjectGoing(going);
}

void GestureGameElement::OnGesture(const std::string& gesture) {
    // An empty gesture, another gesture or a repeat changes nothing.
    if (gesture.empty() || gesture != gestureName || recognised) {
        return;
    }
    auto* game = static_cast<GestureGameMngr*>(manager.Get());
    // Without a manager or a tutorial, the gesture counts at once.
    if (game == nullptr || !game->showTutorial) {
        recognised = true;
        return;
    }
    // In the tutorial a gesture counts only after the intro, once per step, and only when the
    // current mode names it. Any other gesture is ignored and can be made again later.
    if (game->introShown && !game->stepDone && game->tutorialMode == gestureName) {
        game->stepDone = true;
        recognised = true;
        CloseTutorialPopUp();
    }
}

bool GestureGameElement::Update(float dt) {
    // The object's own step only: an element does not run the timed fades.
    BaseGameObject::Update(dt);
    if (!recognised) {
        return true;
    }
    SpriteRenderChunk* sprite = SpriteOf(*this);
    // Once recognised, the element keeps its "_idle2" animation, restarting it only when another
    // is playing.
    const std::string lit = gestureName + "_idle2";
    if (sprite != nullptr && sprite->player.CurrentAnimName() != lit) {
        sprite->player.Play(lit, false, false, true, 0.0f);
    }
    // Effects are made once per element.
    if (effectsShown) {
        return true;
    }
    effectsShown = true;
    float x = 0.0f;
    float y = 0.0f;
    if (const PositionChunk* position = PositionOf(*this)) {
        x = position->x;
        y = position->y;
    }
    if (sprite != nullptr) {
        const FrameRect frame = sprite->player.GetFrameRect(lit);
        // The effects sit at the frame's centre: a position of (100, 200) with a frame 60 wide and
        // 40 high gives (130, 220).
        x += static_cast<float>(frame.right - frame.left) / 2.0f;
        y += static_cast<float>(frame.bottom - frame.top) / 2.0f;
    }
    SpawnParticles(owner, kGestureRingParticles, x, y, 0.2f, 3.0f);
    SpawnParticles(owner, kHighlightParticles, x, y, 0.4f, 3.0f);
    PlayFull("pick2");
    return true;
}

// ---------------------------------------------------------------------------------------------
// GestureGameMngr

const std::array<GestureGameMngr::TutorialStep, 5> GestureGameMngr::kSteps = {{
    {kWaitingForWand, "sort", {"excellent_wand", "gesture_sort"}, {false, true}},
    {"sort", "row", {"excellent", "gesture_row"}, {false, true}},
    {"row", "column", {"gesture_column", nullptr}, {true, false}},
    {"column", "flash", {"gesture_flash", nullptr}, {true, false}},
    {"flash", "flash", {"gestures_finish", nullptr}, {false, false}},
}};

GestureGameMngr::GestureGameMngr(ObjectsManager* owner) : MiniGameManager(owner, kWinDelay) {
    Object::SetCreator(static_cast<OCreator<GestureGameMngr>*>(this), 0, 0);
}

bool GestureGameMngr::InGestureLeaveZone(float x, float y) {
    // For example, (20, 300) and (500, 30) are in the zone; (20, 700) is not, as nothing from y
    // 650 down is.
    return y < 650.0f && (x < 50.0f || x > 975.0f || y < 50.0f);
}

void GestureGameMngr::SetProperty(const ParconCursor& cursor) {
    ForEachParconKey(cursor, [&](const std::string& name, ParconCursor& key) {
        if (name == "showTutorial") {
            showTutorial = key.NextInt(true, 0) != 0;
        }
    });
    CollectPieces(GestureGameElement::kClassName);
    // initialised stops Update from collecting the elements a second time.
    initialised = true;
}

ManagerLink* GestureGameMngr::LinkOf(Object& piece) {
    auto* element = dynamic_cast<GestureGameElement*>(&piece);
    return element != nullptr ? &element->manager : nullptr;
}

bool GestureGameMngr::WinTest() {
    for (const Object* piece : pieces) {
        if (!static_cast<const GestureGameElement*>(piece)->recognised) {
            return false;
        }
    }
    return true;
}

bool GestureGameMngr::AcceptsLeave() const {
    // A won game, or one already leaving, takes no further leave.
    return !won && !LeaveRequested();
}

void GestureGameMngr::Leave() {
    // Clearing showTutorial first stops TakeStep from opening further pop-ups.
    showTutorial = false;
    CloseTutorialPopUp();
    DropHeldTool();
    SetCloseFlag();
    RequestLeave();
    finished = true;
}

void GestureGameMngr::RunPopUp(const char* screen, bool running) {
    // The pop-up's loop updates this game again beneath it: those updates never open another.
    if (popUpOpen || screen == nullptr) {
        return;
    }
    // popUpOpen is held only while RunInGameProcess runs, so UpdateTutorial skips its own steps in
    // the updates beneath.
    popUpOpen = true;
    RunInGameProcess(TutorialModalProc::Create(
        TutorialScreen(screen), "",
        {.drawBeneath = true, .drawOnce = false, .updateBeneath = running}));
    popUpOpen = false;
}

void GestureGameMngr::TakeStep(const TutorialStep& step) {
    tutorialMode = step.newMode;
    stepTimer = kStepTime;
    // stepDone is cleared, so the timer for the next step runs only after its gesture is made.
    stepDone = false;
    for (std::size_t i = 0; i < step.popUps.size(); ++i) {
        // Leaving during a pop-up ends the tutorial: no further pop-up opens.
        if (showTutorial) {
            RunPopUp(step.popUps[i], step.running[i]);
        }
    }
    // The flash entry leads back to itself, so the tutorial ends here by clearing showTutorial and
    // recording it on the player.
    if (std::string_view(step.mode) == "flash" && showTutorial) {
        showTutorial = false;
        if (CurrentPlayer != nullptr) {
            CurrentPlayer->SetFlag("global", "tutorial_gesture_completed", 1);
        } else {
            DebugLog("%s", "No profile: the gesture tutorial is not marked as done\n");
        }
    }
}

bool GestureGameMngr::UpdateTutorial(float dt) {
    if (elapsed < kIntroDelay) {
        return true;
    }
    // This runs in the updates beneath the wand pop-up: picking the wand closes it and marks the
    // wand step done, with a one-second timer.
    if (waitingForWand && WandSelected()) {
        CloseTutorialPopUp();
        tutorialMode = kWaitingForWand;
        stepTimer = 1.0f;
        waitingForWand = false;
        stepDone = true;
    }
    // Beneath a running pop-up the game only takes what the player does.
    if (popUpOpen) {
        return true;
    }
    if (!introShown) {
        introShown = true;
        // The intro pop-up stops the game beneath it; the wand pop-up lets it run, so that the
        // wand can be picked.
        RunPopUp("gesture_intro", false);
        waitingForWand = true;
        RunPopUp("wand", true);
        waitingForWand = false;
    }
    // After the wand's step the sort step is looked at in the same update.
    for (int looked = 0; looked < 2 && stepDone && showTutorial; ++looked) {
        stepTimer -= dt;
        if (stepTimer > 0.0f) {
            return true;
        }
        // The mode is copied because TakeStep changes it.
        const std::string done = tutorialMode;
        for (const TutorialStep& step : kSteps) {
            if (done == step.mode) {
                TakeStep(step);
                break;
            }
        }
        if (done != kWaitingForWand) {
            return true;
        }
        // A second pass runs only if a gesture made during the sort pop-ups set stepDone again;
        // zeroing dt keeps that pass from taking more time off the timer.
        dt = 0.0f;
    }
    return true;
}

void GestureGameMngr::GameWon() {
    {
        // The win and its reward in one write: the way back comes after a hard end could.
        const Player::WriteGroup write(CurrentPlayer);
        SetLocationFlag(kWinFlag, 1);
        GiveMiniGameReward();
    }
    if (ModalLevel != nullptr && ModalLevel->levelId == kBarrowGame) {
        // In the barrow game two sparks run from (510, 545) up to (510, 290) and back. A created
        // object that is not an FxPath stops any further sparks.
        const struct {
            float x0, y0, x1, y1;
        } legs[] = {{510.0f, 545.0f, 510.0f, 290.0f}, {510.0f, 290.0f, 510.0f, 545.0f}};
        for (const auto& leg : legs) {
            std::unique_ptr<Object> created = ModalLevel->CreateObject("FxPath", true);
            auto* spark = dynamic_cast<FxPath*>(created.get());
            if (spark == nullptr) {
                break;
            }
            spark->Start(kHighlightParticles, leg.x0, leg.y0, leg.x1, leg.y1, 1.2f, 0.0f);
            ModalLevel->AddObject(std::move(created));
            spark->ResolveDependencies();
        }
    }
    PlayFull("game_won");
    if (ModalLevel != nullptr) {
        ModalLevel->won = true;
    }
    won = true;
}

bool GestureGameMngr::Update(float dt) {
    if (ModalLevel == nullptr) {
        return true;
    }
    // A scene whose manager read no keys has it collect its elements now, so that an unread
    // manager never wins a game whose elements it does not know.
    if (!initialised) {
        CollectPieces(GestureGameElement::kClassName);
        initialised = true;
    }
    elapsed += dt;
    // While the tutorial runs, no win is tested.
    if (showTutorial && !won) {
        return UpdateTutorial(dt);
    }
    if (!won && WinTest()) {
        GameWon();
    }
    if (!won) {
        return true;
    }
    // won stays set, so later updates only count down the delay.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    RequestLeave();
    finished = true;
    // The door animation plays only in the barrow game, and only when the game level has a "LEVH"
    // system.
    if (ModalLevel->levelId == kBarrowGame && GameLevel != nullptr &&
        GameLevel->FindSystem(FourCC("LEVH")) != nullptr) {
        Level::PlayAnimByLabel("door", "idle", 0.7f);
        PlayFull("door_open");
    }
    return false;
}
