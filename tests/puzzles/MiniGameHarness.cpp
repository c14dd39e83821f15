/*
 * Runs a game process, or a mini-game process over it, through the real main loop in an off-screen
 * window with a test clock, feeding it input planned ahead by pass number. Move, Click,
 * RightClick, Escape, Stroke, Wait, HoldItem and Then each schedule actions at the planned cursor
 * and move it forward, storing them in plan. The main loop asks the event source for input each
 * pass; Pump then moves the clock a sixtieth of a second on, runs that pass's actions and every
 * watcher, and notes the first pass at which the modal level is won, sets its return flag or arms
 * its leave. Run and RunLocation add a stop at their last pass, end waiting pop-ups from then on,
 * run the process and gather passes, energy gained and sounds into seen. Actions must be planned
 * before Run or RunLocation is called.
 */
#include "tests/puzzles/MiniGameHarness.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Random.h"
#include "engine/Timer.h"
#include "engine/XProcess.h"
#include "game/ConnectGameHooks.h"
#include "game/GameProc.h"
#include "mainloop/AppWindow.h"
#include "mainloop/MainLoop.h"
#include "media/AnimPlayer.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"
#include "platform/os/Window.h"
#include "tests/media/MediaTestSupport.h"
#include "ui/GameFlow.h"
#include "ui/ModalProcesses.h"
#include "ui/UserInterface.h"
#include "world/NormalLevelSystem.h"
#include "world/WorldServices.h"

#include <cstdlib>

namespace {

using Type = SyntheticEvent::Type;

// Passes between a button or key going down and up again, and after it before the next action:
// a message takes its pass, and the game steps only in passes without one.
constexpr int kHoldPasses = 3;
// Worked example: Click with planned at 0 moves at pass 0, moves the cursor to 8, presses at pass
// 1 and releases at pass 4.
constexpr int kActionPasses = 8;
constexpr int32_t kOutOfTime = 99;

// Built when the pass runs, so the event carries the window that exists then.
SyntheticEvent Event(Type type, int key, int x, int y) {
    return SyntheticEvent{type, App.window, key, x, y};
}

// Keeps only the first pass at which the condition held.
void Note(std::optional<int>& at, bool set, int pass) {
    if (set && !at) {
        at = pass;
    }
}

} // namespace

void MiniGameHarness::SetUp() {
    // The last argument 0 keeps any video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ResetMedia();
    WorldTest::SetUp();
    UseRecordingGraphics(script);
    Seams().desktop = DesktopMode{1920, 1080, false};
    SetClockSource(&clock);
    FrameTimer.SetRate(60.0);
    // Half a step in, so that whole steps of clock time never land on a step's edge.
    clock.AdvanceSeconds(0.5 / 60.0);
    App.window = CreateAppWindow(1024, 768, false);
    if (App.window == nullptr) {
        // Skips rather than fails where no window can be made; everything below needs one.
        GTEST_SKIP() << "no display for a window: the mini-game did not run";
    }
    Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, App.window, true);
    Mouse.SetWindow(App.window);
    // What the system says about the new window is not the test's business.
    for (Message message; PeekMessage(message);) {
    }
    App.active = true;
    ConnectGameHooks();
    // Set last, once the hooks are in place; from here on each main-loop request for events goes
    // through Pump.
    Seams().eventSource = [this](std::vector<SyntheticEvent>& handed) { Pump(handed); };
}

void MiniGameHarness::TearDown() {
    // Seams go first, so nothing pumps or draws while the processes are torn down.
    ResetSeams();
    // The mini-game covers the game process when it has not run; each pops itself.
    miniGame.reset();
    game.reset();
    // Deletes whatever process is current until none remains.
    while (CurrentProcess != nullptr) {
        delete CurrentProcess;
    }
    ObjectsManager::Delete(ModalLevel);
    ModalLevel = nullptr;
    ObjectsManager::Delete(GameLevel);
    GameLevel = nullptr;
    DeleteAllLayers();
    GamePaused = false;
    InstallMainLoopClient(nullptr);
    ObjectsManager::SetLoadListener(nullptr);
    InstallWorldServices(nullptr);
    InstallGameFlow(nullptr);
    ReleaseAllKeys();
    Keyboard.Reset();
    Mouse = MouseState();
    // The window before the media: their reset forgets the application's window.
    if (App.window != nullptr) {
        DestroyWindow(App.window);
        App.window = nullptr;
    }
    UnregisterWindowClass(kWindowClassName);
    ResetMedia();
    ClearMessages();
    SetClockSource(nullptr);
    WorldTest::TearDown();
}

void MiniGameHarness::WriteMiniGame(const std::string& scenePath, const std::string& sceneText,
                                    const std::string& definitions,
                                    const std::vector<std::string>& sounds) {
    WriteData(scenePath, sceneText);
    WriteData("scripts/objects.txt",
              "(Final\n  (Scenery BaseGameObject (POSI) (SPRT (zOrder -900)))\n" + definitions +
                  "\n)\n");
    WriteData("scripts/ui_objects.txt", "(Final (Page UIStatic (POSI) (SPRT)))\n");
    WriteData("menus/game.txt", "(Objects)\n");
    WriteData(std::string("levels/") + kLocation + ".txt",
              std::string("(Meta (Name ") + kLocation + ") (levelPath levels\\" + kLocation +
                  ".txt) (Type normal))\n(Objects (Scenery))\n");
    // The border sparks and the reward's sparks over the HUD.
    for (const char* particles : {"gfx/fx/object_hili3.prt", "gfx/fx/hiddenObject_hili.prt"}) {
        WriteData(particles, "(max_parts 4)\n(flow 0 10)\n");
    }
    std::string sets = "(set global";
    for (const std::string& sound : sounds) {
        WriteData(sound + ".wav", sound);
        sets += " (" + sound + " " + sound + ".wav)";
    }
    WriteData("sounds.txt", sets + ")\n");
    Sounds.LoadDefinitions("sounds.txt");
}

// Seeds after the location loads, so loading's random draws do not change the mini-game's.
void MiniGameHarness::OpenMiniGame(const std::string& scenePath, uint32_t seed) {
    MakeProfile(0, "Ann");
    // The location and its HUD, as a new game makes them.
    game = GameProc::Create();
    GameLevel->LoadScene(std::string("levels/") + kLocation + ".txt", true);
    SeedRandom(seed);
    miniGame = GameModalProc::Create(scenePath, {});
}

// Overwrites the bare location from WriteMiniGame at the same path, so it must be called after it.
void MiniGameHarness::WriteLocation(const std::string& objects) {
    WriteData(std::string("levels/") + kLocation + ".txt",
              std::string("(Meta (Name ") + kLocation + ") (levelPath levels\\" + kLocation +
                  ".txt) (Type normal))\n(Objects (Scenery)\n" + objects + "\n)\n");
}

// Like OpenMiniGame without the mini-game; RunLocation then runs the game process itself.
void MiniGameHarness::OpenLocation(uint32_t seed) {
    MakeProfile(0, "Ann");
    game = GameProc::Create();
    GameLevel->LoadScene(std::string("levels/") + kLocation + ".txt", true);
    SeedRandom(seed);
}

MiniGameResult MiniGameHarness::RunLocation(int maxPasses) {
    const int32_t energyBefore = CurrentPlayer != nullptr ? CurrentPlayer->GetEnergy() : 0;
    // Both levels get the stop word, because the game process stops only when its location does.
    At(maxPasses, [](std::vector<SyntheticEvent>&) {
        for (Level* level : {ModalLevel, GameLevel}) {
            if (level != nullptr) {
                level->state = kOutOfTime;
            }
        }
    });
    EndPopUpsFrom(maxPasses);
    seen = MiniGameResult();
    // The process is moved into RunProcess, so game is empty afterwards. A thrown Exception is
    // recorded as a failure and the result is still filled in.
    try {
        seen.word = RunProcess(std::move(game), false);
    } catch (const Exception& error) {
        ADD_FAILURE() << "the location stopped: " << error.Text();
    }
    // pumps is the harness's pass count; this function does not reset it.
    seen.passes = pumps;
    seen.energyGained = (CurrentPlayer != nullptr ? CurrentPlayer->GetEnergy() : 0) - energyBefore;
    seen.sounds = PlayedFiles();
    return seen;
}

void MiniGameHarness::EndPopUpsFrom(int pass) {
    // A pop-up or dialogue that waits for the player would keep the run going for ever.
    watchers.push_back([this, pass] {
        if (pumps < pass) {
            return;
        }
        for (UserInterface* layer : {TutorialUI, DialogueUI}) {
            if (layer != nullptr) {
                layer->state = kOutOfTime;
            }
        }
    });
}

// Several actions may share a pass; equal_range in Pump runs them in the order they were added.
void MiniGameHarness::At(int pass, std::function<void(std::vector<SyntheticEvent>&)> action) {
    plan.emplace(pass, std::move(action));
}

void MiniGameHarness::Button(int x, int y, int key) {
    Move(x, y);
    // The press lands one pass after the move that Move just scheduled, and the release
    // kHoldPasses later.
    At(planned - kActionPasses + 1, [=](std::vector<SyntheticEvent>& events) {
        events.push_back(Event(Type::ButtonDown, key, x, y));
    });
    At(planned - kActionPasses + 1 + kHoldPasses, [=](std::vector<SyntheticEvent>& events) {
        events.push_back(Event(Type::ButtonUp, key, x, y));
    });
}

void MiniGameHarness::Click(int x, int y) {
    Button(x, y, kKeyLeftButton);
}

void MiniGameHarness::RightClick(int x, int y) {
    Button(x, y, kKeyRightButton);
}

void MiniGameHarness::Move(int x, int y) {
    // The move takes the pass at the cursor; the rest of kActionPasses lets the game step before
    // the next action.
    At(planned, [=](std::vector<SyntheticEvent>& events) {
        events.push_back(Event(Type::MouseMove, 0, x, y));
    });
    planned += kActionPasses;
}

void MiniGameHarness::Escape() {
    // Key down at the cursor, key up three passes later, then the remaining passes of the action.
    At(planned, [](std::vector<SyntheticEvent>& events) {
        events.push_back(Event(Type::KeyDown, kKeyEscape, 0, 0));
    });
    At(planned + kHoldPasses, [](std::vector<SyntheticEvent>& events) {
        events.push_back(Event(Type::KeyUp, kKeyEscape, 0, 0));
    });
    planned += kActionPasses;
}

void MiniGameHarness::Stroke(const std::vector<std::pair<int, int>>& points) {
    if (points.empty()) {
        return;
    }
    // Worked example: a leg from (0, 0) to (60, 0) moves to x 10, 20 and so on up to 60, two
    // passes apart; integer division truncates each point.
    constexpr int kMovesPerLeg = 6;
    int x = points.front().first;
    int y = points.front().second;
    Move(x, y);
    At(planned, [x, y](std::vector<SyntheticEvent>& events) {
        events.push_back(Event(Type::ButtonDown, kKeyLeftButton, x, y));
    });
    // Two passes after the press, the moves begin.
    planned += 2;
    for (std::size_t leg = 1; leg < points.size(); ++leg) {
        const int toX = points[leg].first;
        const int toY = points[leg].second;
        for (int move = 1; move <= kMovesPerLeg; ++move) {
            const int atX = x + (toX - x) * move / kMovesPerLeg;
            const int atY = y + (toY - y) * move / kMovesPerLeg;
            At(planned, [atX, atY](std::vector<SyntheticEvent>& events) {
                events.push_back(Event(Type::MouseMove, 0, atX, atY));
            });
            planned += 2;
        }
        x = toX;
        y = toY;
    }
    At(planned, [x, y](std::vector<SyntheticEvent>& events) {
        events.push_back(Event(Type::ButtonUp, kKeyLeftButton, x, y));
    });
    planned += kActionPasses;
}

void MiniGameHarness::Wait(int steps) {
    // Leaves steps passes with no planned input.
    planned += steps;
}

void MiniGameHarness::HoldItem(const std::string& item) {
    // The art is written now; the item is taken into hand only at its pass, and only once a level
    // with a level system exists.
    WriteItemArt(item);
    Then([item] {
        if (GameLevel != nullptr && GameLevel->levelSystem != nullptr) {
            GameLevel->levelSystem->HoldItem(item);
        }
    });
}

void MiniGameHarness::Then(std::function<void()> f) {
    At(planned, [f = std::move(f)](std::vector<SyntheticEvent>&) { f(); });
    // Takes one pass of its own, so two Then calls never share a pass.
    planned += 1;
}

void MiniGameHarness::Pump(std::vector<SyntheticEvent>& handed) {
    // The count is raised before the plan is looked up, so actions keyed to the new count run in
    // this pass, before the watchers.
    ++pumps;
    clock.AdvanceSeconds(1.0 / 60.0);
    const auto [first, last] = plan.equal_range(pumps);
    for (auto due = first; due != last; ++due) {
        due->second(handed);
    }
    for (const std::function<void()>& watcher : watchers) {
        watcher();
    }
    if (ModalLevel != nullptr) {
        Note(seen.wonAt, ModalLevel->won, pumps);
        Note(seen.returnFlagAt, ModalLevel->returnFlag, pumps);
        Note(seen.leaveArmedAt,
             ModalLevel->levelSystem != nullptr && ModalLevel->levelSystem->leaveArmed, pumps);
    }
}

MiniGameResult MiniGameHarness::Run(int maxPasses) {
    const int32_t energyBefore = CurrentPlayer != nullptr ? CurrentPlayer->GetEnergy() : 0;
    // A game that never ends is stopped with a word no game gives.
    At(maxPasses, [](std::vector<SyntheticEvent>&) {
        if (ModalLevel != nullptr) {
            ModalLevel->state = kOutOfTime;
        }
    });
    EndPopUpsFrom(maxPasses);
    seen = MiniGameResult();
    try {
        // The mini-game process is moved into RunProcess, leaving miniGame empty.
        seen.word = RunProcess(std::move(miniGame), false);
    } catch (const Exception& error) {
        ADD_FAILURE() << "the mini-game stopped: " << error.Text();
    }
    seen.passes = pumps;
    seen.energyGained = (CurrentPlayer != nullptr ? CurrentPlayer->GetEnergy() : 0) - energyBefore;
    seen.sounds = PlayedFiles();
    return seen;
}
