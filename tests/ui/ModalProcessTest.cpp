#include "engine/Application.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/System.h"
#include "mainloop/MainLoop.h"
#include "media/Renderer.h"
#include "platform/os/Keys.h"
#include "tests/support/TestData.h"
#include "tests/ui/UiFixture.h"
#include "ui/InGameFlow.h"
#include "ui/ModalProcesses.h"
#include "world/FullScreenKey.h"
#include "world/GameSettings.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A process below the modal screens that journals its drawing passes.
class JournalledBeneath : public XProcess {
public:
    explicit JournalledBeneath(std::vector<std::string>& journal) : journal(journal) {}
    void Render() override { journal.push_back("beneath.Render"); }
    void PreRender() override { journal.push_back("beneath.PreRender"); }
    void PostRender() override { journal.push_back("beneath.PostRender"); }
    std::vector<std::string>& journal;
};

// A system of a mini-game's level that journals the level's drawing passes.
class JournalledPasses : public System {
public:
    JournalledPasses(ObjectsManager* owner, std::vector<std::string>& journal)
        : System(owner, FourCC("JRNL")), journal(journal) {}
    void PreRender() override { journal.push_back("game.PreRender"); }
    void Render() override { journal.push_back("game.Render"); }
    void PostRender() override { journal.push_back("game.PostRender"); }
    std::vector<std::string>& journal;
};

class ModalProcesses : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WriteScreen("message4", "(Question (POSI (position 100 300)) (Data (clickEvent BYES)))"
                                "(Question (POSI (position 600 300)) (Data (clickEvent BNO)))");
        // The game's answers to the question's buttons.
        onEvent = [](UserInterface& layer, uint32_t id) {
            if (id == FourCC("BYES")) {
                layer.state = 2;
            } else if (id == FourCC("BNO")) {
                layer.state = 3;
            }
        };
    }

    // Runs the process's update steps as the main loop does, the action before each; answers the
    // result once it ends, or -1 when it has not ended within the steps.
    template <typename Action>
    int32_t Run(XProcess& process, int steps, Action action) {
        for (int step = 0; step < steps; ++step) {
            action(step);
            process.Update(kStepTime);
            process.AfterUpdate();
            Mouse.leftHeld = Mouse.leftPressed = false;
            if (process.state == 0) {
                return process.result;
            }
        }
        return -1;
    }

    void PressLeftAt(float x, float y) {
        Mouse.x = x;
        Mouse.y = y;
        Mouse.leftHeld = Mouse.leftPressed = true;
    }

    std::vector<std::string> journal;
};

TEST_F(ModalProcesses, AQuestionAnswersByItsButtons) {
    struct Case {
        float x;
        int32_t result;
    };
    for (const Case c : {Case{150, 2}, Case{650, 3}}) {
        std::unique_ptr<ModalProc> process(
            ModalProc::Create("menus/message4.txt", "str.doyouwantto", {.drawBeneath = false}));
        EXPECT_EQ(mui->GetData(FourCC("MSGT")), "str.doyouwantto");
        const int32_t result = Run(*process, 10, [&](int step) {
            if (step == 3) {
                PressLeftAt(c.x, 320);
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(mui->state, 0) << "the layer's word is cleared";
    }
}

// The in-game options and the questions stand alone, nothing beneath taking a step: Alt+Enter
// on them switches the display mode and leaves the screen up, its default button unpressed.
// Enter alone presses it.
TEST_F(ModalProcesses, AltEnterOnAScreenSwitchesTheModeAndPressesNoButton) {
    WriteScreen("options", "(Question (POSI (position 100 300)) "
                           "(Data (clickEvent BYES) (defaultButton 1)))");
    ResetFullScreenKey();
    Renderer::State().smallDesktop = false;
    App.fullScreen = false;
    GameSettings.fullScreen = false;
    std::unique_ptr<ModalProc> process(
        ModalProc::Create("menus/options.txt", "", {.drawBeneath = false}));
    // The keys down in each step.
    using KeySteps = std::vector<std::vector<int>>;
    const auto keys = [](const KeySteps& steps) {
        return [steps](int step) {
            const std::vector<int>& down = steps[static_cast<std::size_t>(step)];
            for (const int key : {kKeyLeftAlt, kKeyEnter}) {
                SetKeyDown(key, std::find(down.begin(), down.end(), key) != down.end());
            }
            Keyboard.Update();
        };
    };
    EXPECT_EQ(Run(*process, 5, keys({{kKeyLeftAlt}, {kKeyLeftAlt, kKeyEnter}, {}, {}, {}})), -1);
    EXPECT_TRUE(GameSettings.fullScreen);
    EXPECT_TRUE(App.toggleFullScreen);
    EXPECT_EQ(Run(*process, 4, keys({{kKeyEnter}, {}, {}, {}})), 2);
    EXPECT_TRUE(GameSettings.fullScreen);
    App = Application();
    ResetFullScreenKey();
    ReleaseAllKeys();
    Keyboard.Reset();
}

TEST_F(ModalProcesses, AWordLeftFromAnEarlierScreenDoesNotAnswerTheNext) {
    EnsureLayer(mui).state = 3;
    std::unique_ptr<ModalProc> process(
        ModalProc::Create("menus/message4.txt", "", {.drawBeneath = false}));
    EXPECT_EQ(Run(*process, 5, [](int) {}), -1);
}

TEST_F(ModalProcesses, DrawOnceDrawsTheScreenBeneathAndEndsWithZero) {
    auto* below = new JournalledBeneath(journal);
    std::unique_ptr<ModalProc> process(
        ModalProc::Create("menus/message4.txt", "", {.drawOnce = true}));
    EXPECT_EQ(process->beneath, below);
    process->PreRender();
    process->Render();
    EXPECT_EQ(process->state, 1);
    process->PostRender();
    EXPECT_EQ(process->state, 0);
    EXPECT_EQ(process->result, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"beneath.PreRender", "beneath.Render",
                                                 "beneath.PostRender"}));
    process.reset();
    delete below;
}

// The bar's items are drawn in the late pass: under a cut-scene's fading curtain they fade with
// the rest of the scene only when that pass comes before the curtain.
TEST_F(ModalProcesses, AVideoScreenDrawsTheWholeSceneBeneathBeforeItsCurtain) {
    WriteScreen("video", "(Inert)");
    auto* below = new JournalledBeneath(journal);
    std::unique_ptr<VideoModalProc> process(VideoModalProc::Create("menus/video.txt", "", {}));
    process->PreRender();
    process->Render();
    EXPECT_EQ(journal, (std::vector<std::string>{"beneath.PreRender", "beneath.Render",
                                                 "beneath.PostRender"}));
    process->PostRender();
    EXPECT_EQ(journal.size(), 3u) << "the late pass beneath runs once";
    EXPECT_EQ(process->state, 1);
    process.reset();
    delete below;
}

TEST_F(ModalProcesses, WithoutDrawBeneathTheProcessBelowIsNotDrawn) {
    auto* below = new JournalledBeneath(journal);
    std::unique_ptr<ModalProc> process(
        ModalProc::Create("menus/message4.txt", "", {.drawBeneath = false}));
    process->PreRender();
    process->Render();
    process->PostRender();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(process->state, 1);
    process.reset();
    delete below;
}

// A screen that covers the process below with a picture of its own (the main menu's questions)
// hides it only while that picture is up: a question asked over it in the same layer takes the
// layer, and with it the picture, so the process below is drawn again under the new question,
// which would else stand on black.
TEST_F(ModalProcesses, AScreenThatLostItsLayerToAnotherDrawsTheProcessBelowAgain) {
    auto* below = new JournalledBeneath(journal);
    std::unique_ptr<ModalProc> covering(
        ModalProc::Create("menus/message4.txt", "", {.drawBeneath = false}));
    const auto drawn = [&](XProcess& process) {
        journal.clear();
        process.PreRender();
        process.Render();
        process.PostRender();
        return journal;
    };
    EXPECT_EQ(drawn(*covering), std::vector<std::string>{});
    std::unique_ptr<ModalProc> asked(ModalProc::Create("menus/message4.txt", "", {}));
    EXPECT_EQ(covering->Layer(), nullptr);
    EXPECT_EQ(drawn(*asked), (std::vector<std::string>{"beneath.PreRender", "beneath.Render",
                                                       "beneath.PostRender"}));
    asked.reset();
    covering.reset();
    delete below;
}

TEST_F(ModalProcesses, AProcessWhoseLayerIsDeletedOrReplacedEndsWithZero) {
    struct Case {
        const char* what;
        bool replace;
    };
    for (const Case c : {Case{"deleted", false}, Case{"replaced", true}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ModalProc> process(
            ModalProc::Create("menus/message4.txt", "", {.drawBeneath = false}));
        // The answer's handler throws the layer away while the layer delivers the click.
        onEvent = [&](UserInterface&, uint32_t) {
            DeleteLayer(mui);
            if (c.replace) {
                Layer(mui, "message4");
            }
        };
        EXPECT_EQ(Run(*process, 5,
                      [&](int step) {
                          if (step == 1) {
                              PressLeftAt(150, 320);
                          }
                      }),
                  0);
    }
}

TEST_F(ModalProcesses, ADialogueOpenedOverADialogueEndsTheFirstAndKeepsItsOwnLayer) {
    WriteScreen("dialogue", "(Question (POSI (position 0 0)) (Data (clickEvent DONE)))");
    auto first = DialogUiProc::Create("menus/dialogue.txt", "", {});
    UserInterface* firstLayer = DialogueUI;
    auto second = DialogUiProc::Create("menus/dialogue.txt", "", {});
    EXPECT_NE(DialogueUI, nullptr);
    EXPECT_NE(DialogueUI->Serial(), 0u);
    (void)firstLayer; // freed by now; only compared, never read

    // The second runs and ends; its layer goes with it.
    onEvent = [](UserInterface& layer, uint32_t) { layer.state = 1; };
    EXPECT_EQ(Run(*second, 5,
                  [&](int step) {
                      if (step == 1) {
                          PressLeftAt(10, 10);
                      }
                  }),
              1);
    second->End();
    second.reset();
    EXPECT_EQ(DialogueUI, nullptr);

    // The first finds its layer gone and ends at once, without touching anything.
    EXPECT_EQ(Run(*first, 1, [](int) {}), 0);
    first->End();
    first.reset();
    EXPECT_EQ(CurrentProcess, nullptr);
}

TEST_F(ModalProcesses, TutorialsEndWithOneOnEscape) {
    WriteScreen("tutorial", "(Inert)");
    std::unique_ptr<TutorialModalProc> process(
        TutorialModalProc::Create("menus/tutorial.txt", "", {}));
    EXPECT_EQ(Run(*process, 5,
                  [&](int step) {
                      if (step == 2) {
                          PressKey(27);
                      }
                  }),
              1);
    EXPECT_EQ(TutorialUI->state, 0);
}

// The frame that captures the blurred background shows what lies beneath alone: the mini-game's
// own passes in it would put its pictures that lie nearer than the location's (a search's
// pieces, not the sky they stand in) into the blur, to show there as the game fades away. The
// capture is made in the level's late pass, before the game's own late pass; the game is drawn
// whole from the next frame on.
TEST_F(ModalProcesses, AMiniGameIsDrawnOnlyOnceTheBlurredBackgroundIsCaptured) {
    WriteData("levels/sky.txt", "(Meta (Name sky) (Type telescope) (renderBluredBackground 1))\n"
                                "(Objects (Piece))\n");
    auto* below = new JournalledBeneath(journal);
    std::unique_ptr<GameModalProc> process(GameModalProc::Create("levels/sky.txt", {}));
    ASSERT_NE(ModalLevel, nullptr);
    ModalLevel->AddSystem(std::make_unique<JournalledPasses>(ModalLevel, journal));
    const auto frame = [&] {
        journal.clear();
        process->PreRender();
        process->Render();
        process->PostRender();
        return journal;
    };
    EXPECT_EQ(frame(), (std::vector<std::string>{"beneath.PreRender", "beneath.Render",
                                                 "beneath.PostRender", "game.PostRender"}));
    EXPECT_FALSE(ModalLevel->levelSystem->captureNeeded);
    EXPECT_EQ(frame(), (std::vector<std::string>{"beneath.PreRender", "game.PreRender",
                                                 "beneath.Render", "game.Render",
                                                 "beneath.PostRender", "game.PostRender"}));
    process.reset();
    DeleteModalLevel();
    delete below;
}

TEST_F(ModalProcesses, AMiniGameWhoseLevelIsDroppedEndsWithZero) {
    WriteScene("game1", "puzzle", "(Piece)");
    std::unique_ptr<GameModalProc> process(GameModalProc::Create("levels/game1.txt", {}));
    ASSERT_NE(ModalLevel, nullptr);
    EXPECT_EQ(Run(*process, 2, [](int) {}), -1);
    ModalLevel->state = 6;
    EXPECT_EQ(Run(*process, 1, [](int) {}), 6);
    EXPECT_EQ(ModalLevel->state, 6) << "the opener deletes the level";

    // A second mini-game reuses the level, and the word of the first does not end it.
    process.reset();
    Level* first = ModalLevel;
    process = GameModalProc::Create("levels/game1.txt", {});
    EXPECT_EQ(ModalLevel, first);
    EXPECT_EQ(ModalLevel->state, 0);
    ObjectsManager::Delete(ModalLevel);
    ModalLevel = nullptr;
    EXPECT_EQ(Run(*process, 1, [](int) {}), 0);
}

// A screen that waits for a click is deaf without objects, whether its list is missing or
// empty; a draw-once notice ends by itself and needs none.
TEST_F(ModalProcesses, OnlyAScreenThatEndsByItselfMayHaveNoObjects) {
    // A tip screen's shape, with its Objects list renamed, lost or cut away, or left empty.
    const std::string question = "(Question (POSI (position 100 300)) (Data (clickEvent BYES)))";
    const std::vector<std::string> missing = {
        "(Meta (Name tip))\n(Obejcts\n  " + question + ")\n",
        "(Meta (Name tip))\n" + question + "\n",
        "(Meta (Name tip))\n",
        "# Told once, when a thing of a kind already carried is put in the bar.\n",
        "",
    };
    const std::vector<std::string> empty = {"(Meta (Name tip))\n(Objects)\n", "(Objects)\n",
                                            "(Objects stray)\n"};
    const std::string file = "menus\\tutorials\\stack.txt";
    struct Case {
        const char* name;
        const std::vector<std::string>& texts;
        bool drawOnce;
        std::string error; // empty: the screen opens
    };
    const Case cases[] = {
        {"a missing list", missing, false, "No Objects list in " + file},
        {"an empty list", empty, false, "An empty Objects list in " + file},
        {"a draw-once notice without a list", missing, true, ""},
        {"a draw-once notice with an empty list", empty, true, ""},
    };
    using Open = std::function<std::unique_ptr<ModalProcessBase>(const ModalOptions&)>;
    const std::pair<const char*, Open> processes[] = {
        {"modal", [&](const ModalOptions& o) { return ModalProc::Create(file, "", o); }},
        {"modal 2", [&](const ModalOptions& o) { return ModalProc2::Create(file, "", o); }},
        {"tutorial", [&](const ModalOptions& o) { return TutorialModalProc::Create(file, "", o); }},
        {"video", [&](const ModalOptions& o) { return VideoModalProc::Create(file, "", o); }},
        {"dialogue", [&](const ModalOptions& o) { return DialogUiProc::Create(file, "", o); }},
        {"mini-game", [&](const ModalOptions& o) { return GameModalProc::Create(file, o); }},
    };
    for (const Case& c : cases) {
        for (const std::string& text : c.texts) {
            WriteData("menus/tutorials/stack.txt", text);
            for (const auto& entry : processes) {
                // Named, not bound: a lambda may not capture a structured binding.
                const char* const kind = entry.first;
                const Open& open = entry.second;
                SCOPED_TRACE(std::string(c.name) + ", " + kind + ": " + text);
                const ModalOptions options{.drawBeneath = false, .drawOnce = c.drawOnce};
                if (!c.error.empty()) {
                    EXPECT_EQ(ErrorOf([&] { open(options); }), c.error);
                    continue;
                }
                const std::unique_ptr<ModalProcessBase> process = open(options);
                process->PostRender();
                EXPECT_EQ(process->state, 0) << "the notice ends after its one frame";
            }
        }
    }
    ObjectsManager::Delete(ModalLevel); // the mini-game's level, which its opener deletes
    ModalLevel = nullptr;
}

// Fading away on its way back, a mini-game takes no more input: once it shows less of itself
// than of the location, a press ends it at once with its word and is handed on to the location.
TEST_F(ModalProcesses, APressEndsAMiniGameFadedPastHalfAndIsHandedOn) {
    struct Case {
        const char* name;
        bool returning; // its level system has started the blend-out
        float shown;    // how much of it still shows
        bool pressed;
        int32_t result; // -1: it goes on
    };
    const Case cases[] = {
        {"past half", true, 0.4f, true, 5},
        {"won, past half", true, 0.4f, true, 6},
        {"still half shown", true, 0.5f, true, -1},
        {"no press", true, 0.1f, false, -1},
        {"not on its way back", false, 0.1f, true, -1},
    };
    WriteData("scripts/objects.txt", "(Final (Piece BaseGameObject (POSI)))\n");
    WriteData("levels/game1.txt",
              "(Meta (Name game1) (levelPath levels\\game1.txt) (Type puzzle))\n"
              "(Objects (Piece))\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mouse = MouseState();
        std::unique_ptr<GameModalProc> process(GameModalProc::Create("levels/game1.txt", {}));
        ASSERT_NE(ModalLevel, nullptr);
        Level& level = *ModalLevel;
        level.returnFlag = c.result != 6;
        level.levelSystem->leaveArmed = true;
        level.levelSystem->active = !c.returning;
        const int32_t result = Run(*process, 1, [&](int) {
            level.blurredBackgroundAlpha = c.shown;
            if (c.pressed) {
                PressLeftAt(500.0f, 400.0f);
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Mouse.TakeHandedOnPress(), c.result != -1);
        process.reset();
        ObjectsManager::Delete(ModalLevel);
        ModalLevel = nullptr;
    }
}

} // namespace
