// The game process over the real level and layers, on the recording renderer: what it makes,
// its pause keys, which scenes it updates and draws for the kind of level, the cursor pictures,
// and its end on the level's word.

#include "game/GameProc.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/System.h"
#include "game/ClassList.h"
#include "game/ConnectGameHooks.h"
#include "mainloop/MainLoop.h"
#include "media/AnimPlayer.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/world/WorldFixture.h"
#include "ui/GameFlow.h"
#include "ui/LayerServices.h"
#include "ui/UserInterface.h"
#include "world/FullScreenKey.h"
#include "world/GameSettings.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kKeyP = 0x50;

// What the scenes' passes did, as "<scene>.<pass>".
std::vector<std::string> Passes;

// A system that journals the passes of the scene it is added to.
class PassTracer : public System {
public:
    // Each pass appends "<scene>.<pass>" to the shared Passes journal, so a test checks whether a
    // scene ran a pass by searching for that string. The journal is never trimmed here, so it must
    // be cleared before the step or frame a test checks.
    PassTracer(ObjectsManager* owner, std::string scene)
        : System(owner, FourCC("TRAC")), scene(std::move(scene)) {}
    void Update(float) override { Passes.push_back(scene + ".Update"); }
    void PreRender() override { Passes.push_back(scene + ".PreRender"); }
    void Render() override { Passes.push_back(scene + ".Render"); }
    void PostRender() override { Passes.push_back(scene + ".PostRender"); }

private:
    std::string scene;
};

// A linear search over the whole journal, so a pass that ran several times still counts once.
bool Contains(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// Fixture that puts the game process on the recording device with no window; the drawn quads land
// in script.draws, where Frame reads them back.
class GameProcess : public WorldTest {
protected:
    void SetUp() override {
        // The media reset comes first, so the recording graphics and the renderer's set-up are not
        // wiped by it; ResetMedia runs again last in TearDown.
        ResetMedia();
        UseRecordingGraphics(script);
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
        WorldTest::SetUp();
        // The classes are registered and the world services installed before any process exists,
        // because Create loads the level with its systems.
        RegisterGameClasses();
        InstallWorldServices(&layers);
        // An empty object list and an empty HUD screen: Create throws when menus/game.txt is
        // missing, as AMissingHudScreenIsFatal shows.
        WriteData("scripts/ui_objects.txt", "(Final)\n");
        WriteData("menus/game.txt", "(Objects)\n");
        // A first version of the location's file; Start writes it again with the level type a test
        // asks for.
        WriteScene("location");
        // Cursor pictures of three sizes, so that each is told by its quad: the cursor 16 wide,
        // the held item 32 and the tool 8 (drawn at 0.8, so 6).
        WriteData("cursor.png", PngFile(SolidImage(16, 16, 0xFFFFFFFFu)));
        WriteData("item.png", PngFile(SolidImage(32, 32, 0xFFFFFFFFu)));
        WriteData("tool.png", PngFile(SolidImage(8, 8, 0xFFFFFFFFu)));
        // The animation names differ per picture: idle for the cursor, cursor for the held item,
        // knife_cursor for the tool; PutCursorPictures plays the last two by these names.
        WriteData("cursor.ani", "(framedAnim idle cursor.png 16 16 (fps 1) (frames 0))\n");
        WriteData("item.ani", "(framedAnim cursor item.png 32 32 (fps 1) (frames 0))\n");
        WriteData("tool.ani", "(framedAnim knife_cursor tool.png 8 8 (fps 1) (frames 0))\n");
        // Passes, the full-screen key, the pause flag, the mouse and the keys are globals that
        // outlive a test, so each is set back before one starts.
        Passes.clear();
        ResetFullScreenKey();
        GamePaused = false;
        Mouse = MouseState();
        ReleaseKeys();
    }

    void TearDown() override {
        // The process goes first, while the level and layers it was made over still exist; then
        // the scenes are deleted and their pointers cleared.
        process.reset();
        ObjectsManager::Delete(GameLevel);
        GameLevel = nullptr;
        ObjectsManager::Delete(ModalLevel);
        ModalLevel = nullptr;
        DeleteAllLayers();
        GamePaused = false;
        ResetFullScreenKey();
        Renderer::State().smallDesktop = false;
        // The pause picture is released and replaced by an empty handle, so no later test finds
        // one loaded.
        PausePicture.Release();
        PausePicture = TextureHandle();
        ReleaseKeys();
        Mouse = MouseState();
        WorldTest::TearDown();
        ResetMedia();
    }

    // Lifts all 256 keys and takes any press still pending, then resets Keyboard, so no press
    // carries into the next step or test.
    static void ReleaseKeys() {
        for (int key = 0; key < 256; ++key) {
            SetKeyDown(key, false);
            TakeKeyPress(key);
        }
        Keyboard.Reset();
    }

    // GameProc::Create, with the text of an Exception in the test's failure.
    static std::unique_ptr<GameProc> Create() {
        // On an Exception, its text is added as a test failure, then the exception is thrown on,
        // so the caller still stops.
        try {
            return GameProc::Create();
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Text();
            throw;
        }
    }

    // The game process as the menu starts it, on the location, with every scene traced.
    GameProc& Start(const std::string& levelType = "normal") {
        // Create comes before the location is written and loaded, as at the start of a game.
        // Assigning here makes the new process before the old one held in process is destroyed.
        process = Create();
        WriteScene("location", levelType);
        GameLevel->LoadScene("levels/location.txt", true);
        // One tracer per scene, named level, hud, overlay and tips as the tests look them up.
        Trace(GameLevel, "level");
        Trace(MainUI, "hud");
        Trace(OverlayUI, "overlay");
        Trace(LevelOverlayUI, "tips");
        return *process;
    }

    static void Trace(ObjectsManager* scene, const std::string& name) {
        // The scene takes ownership of the tracer; the tracer's owner is that same scene.
        scene->AddSystem(std::make_unique<PassTracer>(scene, name));
    }

    // One step of the main loop with exactly these keys down.
    static void Step(XProcess& proc, std::initializer_list<int> keysDown) {
        // Every key is set on each step, so any key left out of keysDown is up. A key held across
        // two steps is not pressed again: Keyboard.Update reports a press only after the key was
        // up.
        for (int key = 0; key < 256; ++key) {
            SetKeyDown(key, std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end());
        }
        Keyboard.Update();
        // Update then AfterUpdate, with the fixed step time, as one step of the main loop runs
        // them.
        proc.Update(kStepTime);
        proc.AfterUpdate();
    }

    // One frame as the main loop draws it; answers the widths of the quads drawn.
    std::multiset<int> Frame(XProcess& proc) {
        // The old draws are cleared, so the widths come from this frame only. PostRender runs
        // after EndScene, as in the main loop.
        script.draws.clear();
        Renderer::Clear();
        Renderer::BeginScene();
        proc.PreRender();
        proc.Render();
        Renderer::EndScene();
        proc.PostRender();
        std::multiset<int> widths;
        for (const RecordedDraw& draw : script.draws) {
            // A quad's width is its largest x less its smallest, rounded: the tool's 8-pixel
            // picture at 0.8 is 6.4 wide and counts as 6. A draw with no vertices would make at()
            // throw.
            float left = draw.vertices.at(0).x;
            float right = left;
            for (const GfxVertex& vertex : draw.vertices) {
                left = std::min(left, vertex.x);
                right = std::max(right, vertex.x);
            }
            widths.insert(static_cast<int>(std::lround(right - left)));
        }
        return widths;
    }

    // The cursor, an item on it and a tool's picture beside it.
    static void PutCursorPictures() {
        // Each animation is played by the name its .ani file gives. Both shown flags are set, and
        // the mouse is put at (500, 400), the point the cursor-position test counts from.
        CursorAnim.Load("cursor.ani");
        HeldItemAnim.Load("item.ani");
        HeldItemAnim.Play("cursor", true, false, true, 0.0f);
        HeldItemShown = true;
        ToolCursorAnim.Load("tool.ani");
        ToolCursorAnim.Play("knife_cursor", true, false, true, 0.0f);
        ToolCursorShown = true;
        Mouse.x = 500.0f;
        Mouse.y = 400.0f;
    }

    RecordingScript script;
    std::unique_ptr<GameProc> process;
    LayerServices layers;
};

// ---------------------------------------------------------------------------------------------
// Making the process

TEST_F(GameProcess, CreateMakesTheMissingScenesAndLoadsTheHud) {
    // A HUD screen with exactly one object, so the count of 1 shows it was loaded.
    WriteData("menus/game.txt", "(Objects (UIStatic (POSI (position 10 10))))\n");
    WriteData("scripts/ui_objects.txt", "(Final (UIStatic (POSI) (SPRT)))\n");
    process = Create();
    ASSERT_NE(MainUI, nullptr);
    ASSERT_NE(OverlayUI, nullptr);
    ASSERT_NE(LevelOverlayUI, nullptr);
    ASSERT_NE(GameLevel, nullptr);
    EXPECT_NE(GameLevel->levelSystem, nullptr) << "the level is loaded with its systems";
    EXPECT_EQ(GameLevel->state, 0);
    EXPECT_EQ(MainUI->Objects().size(), 1u);
    // Create makes the new process the current one.
    EXPECT_EQ(CurrentProcess, process.get());
}

TEST_F(GameProcess, ASecondProcessReusesTheScenesAndLoadsTheHudAgain) {
    WriteData("menus/game.txt", "(Objects (UIStatic (POSI (position 10 10))))\n");
    WriteData("scripts/ui_objects.txt", "(Final (UIStatic (POSI) (SPRT)))\n");
    process = Create();
    UserInterface* const hud = MainUI;
    UserInterface* const overlay = OverlayUI;
    UserInterface* const tips = LevelOverlayUI;
    Level* const level = GameLevel;
    // A word is left in the level before the first process goes, so the second Create can be seen
    // to clear it.
    level->state = 6;
    process.reset();
    process = Create();
    EXPECT_EQ(MainUI, hud);
    EXPECT_EQ(OverlayUI, overlay);
    EXPECT_EQ(LevelOverlayUI, tips);
    EXPECT_EQ(GameLevel, level);
    EXPECT_EQ(GameLevel->state, 0) << "the level's word left from the last game is cleared";
    EXPECT_EQ(MainUI->Objects().size(), 1u) << "the screen is loaded with clearing";
}

TEST_F(GameProcess, CreateStopsTheLoopingSoundsOnly) {
    WriteData("hum.wav", "hum");
    WriteData("ding.wav", "ding");
    WriteData("sounds.txt", "(set global (hum hum.wav) (ding ding.wav))\n");
    Sounds.LoadDefinitions("sounds.txt");
    // The first sound loops and the second plays once; Create stops only the loop.
    Sounds.PlayByName("hum", true, 100, 0);
    Sounds.PlayByName("ding", false, 100, 0);
    process = Create();
    EXPECT_FALSE(Sounds.IsPlaying("hum"));
    EXPECT_TRUE(Sounds.IsPlaying("ding"));
}

TEST_F(GameProcess, AMissingHudScreenIsFatal) {
    // GameProc::Create is called directly, not the fixture's wrapper, so the expected exception
    // does not also record a failure.
    std::filesystem::remove(folder / "data/menus/game.txt");
    EXPECT_THROW(process = GameProc::Create(), Exception);
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST_F(GameProcess, PTogglesThePauseAndShiftPRunsOneStepWhilePaused) {
    struct Case {
        std::initializer_list<int> keys;
        bool paused;     // after the step
        bool levelMoved; // the level was updated in the step
    };
    // A key reads as pressed again only after a step up, so presses are two steps apart.
    const Case steps[] = {
        {{}, false, true},
        {{kKeyP}, true, false},                // pauses at once: the step is not run
        {{}, true, false},                     //
        {{}, true, false},                     //
        {{kKeyLeftShift, kKeyP}, true, true},  // one step while paused
        {{kKeyLeftShift, kKeyP}, true, false}, // held, not pressed again: nothing
        {{kKeyLeftShift}, true, false},        //
        {{kKeyLeftShift}, true, false},        //
        {{kKeyLeftShift, kKeyP}, true, true},  // each press one step
        {{}, true, false},                     //
        {{}, true, false},                     //
        {{kKeyP}, false, true},                // unpauses and runs the step
        {{}, false, true},                     //
        {{}, false, true},                     //
        {{kKeyLeftShift, kKeyP}, false, true}, // Shift+P never toggles the pause
        {{kKeyLeftShift}, false, true},        //
        {{}, false, true},                     //
        {{kKeyLeftShift, kKeyP}, false, true}, //
    };
    // Start gives a normal location; each step is checked against the table with a fresh journal.
    GameProc& game = Start();
    int index = 0;
    for (const Case& step : steps) {
        SCOPED_TRACE(index++);
        Passes.clear();
        Step(game, step.keys);
        EXPECT_EQ(GamePaused, step.paused);
        // The level and the overlay stop and run together with the pause.
        EXPECT_EQ(Contains(Passes, "level.Update"), step.levelMoved);
        EXPECT_EQ(Contains(Passes, "overlay.Update"), step.levelMoved);
    }
}

TEST_F(GameProcess, AltEnterSwitchesTheScreenModeOnceExceptOnASmallDesktop) {
    struct Case {
        const char* what;
        bool smallDesktop;
        bool paused;
        bool toggled;
    };
    const Case cases[] = {
        {"a wide desktop", false, false, true},
        {"a small desktop: full screen only", true, false, false},
        {"while paused: the step ends before the key", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases run one after another in one test, so each starts from a full-screen key reset, a
        // windowed screen and the pause of its case.
        StartAgain();
        ResetFullScreenKey();
        Renderer::State().smallDesktop = c.smallDesktop;
        App.fullScreen = false;
        App.toggleFullScreen = false;
        GameSettings.fullScreen = false;
        GamePaused = c.paused;
        GameProc& game = Start();
        Step(game, {kKeyLeftAlt, kKeyEnter});
        // The level systems ask for the key in the same step; it must not switch back.
        RunFullScreenKey();
        EXPECT_EQ(GameSettings.fullScreen, c.toggled);
        EXPECT_EQ(App.toggleFullScreen, c.toggled);
        // The settings file is written only when the mode really switches.
        EXPECT_EQ(PlayerFileExists("settings.dat"), c.toggled);
        // The process, level and layers go before the next case, so its Start makes them anew.
        process.reset();
        ObjectsManager::Delete(GameLevel);
        GameLevel = nullptr;
        DeleteAllLayers();
    }
}

TEST_F(GameProcess, ThePausePictureIsDrawnOnlyWhilePaused) {
    WriteData("gfx/interface/pause.png", PngFile(SolidImage(256, 128, 0xFFFFFFFFu)));
    ASSERT_TRUE(TextureManager::Load(PausePicture, "gfx/interface/pause.png"));
    GameProc& game = Start();
    // Before the pause, no quad 256 wide is drawn.
    EXPECT_EQ(Frame(game).count(256), 0u);
    Step(game, {kKeyP});
    ASSERT_TRUE(GamePaused);
    Frame(game);
    // The picture is told by its four vertices and by a span of 256 between vertex 2 and vertex 0
    // in x.
    const auto picture =
        std::find_if(script.draws.begin(), script.draws.end(), [](const RecordedDraw& draw) {
            return draw.vertices.size() == 4 &&
                   std::lround(draw.vertices[2].x - draw.vertices[0].x) == 256;
        });
    ASSERT_NE(picture, script.draws.end());
    // The left and top edges are the smallest x and y of the quad's corners.
    float left = 1e9f;
    float top = 1e9f;
    for (const GfxVertex& vertex : picture->vertices) {
        left = std::min(left, vertex.x);
        top = std::min(top, vertex.y);
    }
    EXPECT_NEAR(left, 272.0f, 0.5f);
    EXPECT_NEAR(top, 236.0f, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Scenes and cursors by the kind of level

TEST_F(GameProcess, TheHudAndTheHeldItemBelongToLocationsOnly) {
    struct Case {
        const char* what;
        const char* levelType;
        const char* modalType; // nullptr: no mini-game level
        bool hudUpdated;
        bool hudPreRendered;
        bool hudDrawn; // its main and late passes
        bool tipsDrawn;
        bool heldItemDrawn;
    };
    const Case cases[] = {
        {"a location", "normal", nullptr, true, true, true, true, true},
        {"the world map", "map", nullptr, false, false, false, true, false},
        {"the map game over a location", "normal", "map_game", false, false, false, false, false},
        {"a mini-game over a location", "normal", "normal", true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new process; Create reuses the scenes left from the case before.
        GameProc& game = Start(c.levelType);
        PutCursorPictures();
        std::unique_ptr<Level> miniGame;
        if (c.modalType != nullptr) {
            // The mini-game is a bare Level owned by the test and only pointed to by ModalLevel.
            miniGame = std::make_unique<Level>();
            miniGame->type = c.modalType;
            ModalLevel = miniGame.get();
        }
        Passes.clear();
        Step(game, {});
        const std::multiset<int> widths = Frame(game);
        EXPECT_EQ(Contains(Passes, "hud.Update"), c.hudUpdated);
        EXPECT_EQ(Contains(Passes, "hud.PreRender"), c.hudPreRendered);
        EXPECT_EQ(Contains(Passes, "hud.Render"), c.hudDrawn);
        EXPECT_EQ(Contains(Passes, "hud.PostRender"), c.hudDrawn);
        EXPECT_EQ(Contains(Passes, "tips.Render"), c.tipsDrawn);
        // These passes run whatever the kind of level or mini-game.
        for (const char* always : {"level.Update", "overlay.Update", "tips.Update", "level.Render",
                                   "overlay.Render", "level.PostRender"}) {
            EXPECT_TRUE(Contains(Passes, always)) << always;
        }
        // The widths tell the pictures apart: 32 is the held item, 16 the cursor and 6 the tool.
        EXPECT_EQ(widths.count(32), c.heldItemDrawn ? 1u : 0u) << "the held item";
        EXPECT_EQ(widths.count(16), 1u) << "the cursor";
        EXPECT_EQ(widths.count(6), 1u) << "the tool's picture";
        // ModalLevel is cleared before the mini-game level is destroyed at the end of the
        // iteration, so the global never points at a freed level.
        ModalLevel = nullptr;
        process.reset();
    }
}

TEST_F(GameProcess, CursorPicturesFollowTheMouseAndAreNotDrawnUnderAModalProcess) {
    GameProc& game = Start();
    PutCursorPictures();
    Step(game, {});
    EXPECT_EQ(CursorAnim.CurrentAnimName(), "idle");
    Frame(game);
    // Three quads in this order: held item, cursor, tool.
    ASSERT_EQ(script.draws.size(), 3u);
    // The held item 28 right and below the mouse, off the spot it was picked from; the cursor
    // centred on the mouse; the tool's picture 20 right and below it.
    const auto centre = [](const RecordedDraw& draw) {
        float left = 1e9f;
        float top = 1e9f;
        float right = -1e9f;
        float bottom = -1e9f;
        for (const GfxVertex& vertex : draw.vertices) {
            left = std::min(left, vertex.x);
            top = std::min(top, vertex.y);
            right = std::max(right, vertex.x);
            bottom = std::max(bottom, vertex.y);
        }
        return std::pair<int, int>(std::lround((left + right) / 2),
                                   std::lround((top + bottom) / 2));
    };
    // Mouse at (500, 400): the held item's centre 28 further on each axis, the tool's 20.
    EXPECT_EQ(centre(script.draws[0]), std::make_pair(528, 428));
    EXPECT_EQ(centre(script.draws[1]), std::make_pair(500, 400));
    EXPECT_EQ(centre(script.draws[2]), std::make_pair(520, 420));
    {
        // While this process exists the game is not on top, and its frame draws no quads; when it
        // is destroyed at the brace the game is on top again.
        const XProcess modal; // a dialogue, say, on top of the game
        EXPECT_TRUE(Frame(game).empty());
    }
    EXPECT_EQ(Frame(game).size(), 3u) << "on top again";
}

TEST_F(GameProcess, TheHeldItemAndToolAnimationsAdvanceWithTheGame) {
    // Four frames at 60 a second; two steps are expected to reach frame 2, one frame each.
    WriteData("item.ani", "(framedAnim cursor item.png 32 32 (fps 60) (frames 0 0 0 0))\n");
    GameProc& game = Start();
    PutCursorPictures();
    Step(game, {});
    Step(game, {});
    EXPECT_EQ(HeldItemAnim.CurrentFrame(), 2);
    // P pauses at once and the step is not run, so the frame stays at 2 here and in the next step.
    Step(game, {kKeyP});
    Step(game, {});
    EXPECT_EQ(HeldItemAnim.CurrentFrame(), 2) << "frozen while paused";
}

// ---------------------------------------------------------------------------------------------
// The end

TEST_F(GameProcess, TheLevelsWordEndsTheProcessInTheStepItIsSet) {
    // Four different words, each in a fresh process, so every one is seen to end the process.
    for (const int32_t word : {5, 6, 1, 8}) {
        SCOPED_TRACE(word);
        GameProc& game = Start();
        Step(game, {});
        // State 1: the process is running.
        EXPECT_EQ(game.state, 1);
        int steps = 0;
        // The level asks to be left from inside its own update, as its blend-out does.
        class Ender : public System {
        public:
            Ender(ObjectsManager* owner, int32_t word, int& steps)
                : System(owner, FourCC("ENDR")), word(word), steps(steps) {}
            void Update(float) override {
                // The first step after the system is added counts 1; the second sets the word. The
                // process must end in that same step, with state 0 and the word as its result.
                if (++steps == 2) {
                    GameLevel->state = word;
                }
            }
            int32_t word;
            int& steps;
        };
        GameLevel->AddSystem(std::make_unique<Ender>(GameLevel, word, steps));
        Step(game, {});
        EXPECT_EQ(game.state, 1);
        Step(game, {});
        EXPECT_EQ(game.state, 0);
        EXPECT_EQ(game.result, word);
        // The level is deleted too, so the next word starts over a new one.
        process.reset();
        ObjectsManager::Delete(GameLevel);
        GameLevel = nullptr;
    }
}

TEST_F(GameProcess, EndClearsTheScenesAndKeepsThem) {
    WriteData("scripts/ui_objects.txt", "(Final (UIStatic (POSI) (SPRT)))\n");
    WriteData("scripts/objects.txt",
              "(Final (Thing BaseGameObject (POSI)) (Piece BaseGameObject (POSI)))\n");
    WriteData("menus/game.txt", "(Objects (UIStatic))\n");
    WriteData("menus/dialogue.txt", "(Objects (UIStatic))\n");
    GameProc& game = Start();
    // The location is loaded again with one object, so the level has something to clear.
    WriteData("levels/location.txt", "(Meta (Name location))\n(Objects (Thing))\n");
    GameLevel->LoadScene("levels/location.txt", true);
    // EnsureLayer makes each missing layer; each then gets a screen with one object to clear.
    for (UserInterface** layer : {&OverlayUI, &LevelOverlayUI, &mui, &VideoUI, &DialogueUI}) {
        EnsureLayer(*layer).LoadScene("menus/dialogue.txt", true);
    }
    UserInterface* const hud = MainUI;
    try {
        game.End();
    } catch (const Exception& e) {
        FAIL() << e.Text();
    }
    // The HUD scene is kept, the same object, but emptied.
    EXPECT_EQ(MainUI, hud);
    EXPECT_TRUE(MainUI->Objects().empty());
    EXPECT_TRUE(GameLevel->Objects().empty());
    for (UserInterface* layer : {OverlayUI, LevelOverlayUI, mui, VideoUI}) {
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->Objects().empty());
    }
    // Only the dialogue layer is deleted.
    EXPECT_EQ(DialogueUI, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The program's wiring

TEST_F(GameProcess, InFullScreenTheCursorAnimationHoldsTheCursorOnScreen) {
    CursorAnim.Load("cursor.ani");
    CursorAnim.Play("idle", true, false, true, 0.0f);
    const FrameRect frame = CursorAnim.GetFrameRect("idle");
    ASSERT_GT(frame.right, 0);
    // ConnectGameHooks gives Mouse the cursor's frame as its source; the lines at the end undo
    // each hook it sets.
    ConnectGameHooks();
    App.fullScreen = true;
    // In full screen a move to (2, 2) is held at the idle frame's right and bottom edges.
    Mouse.OnWindowMessage(kMessageMouseMove, 0, PackPoint(2, 2));
    EXPECT_EQ(Mouse.x, static_cast<float>(frame.right)) << "right of the idle frame's edge";
    EXPECT_EQ(Mouse.y, static_cast<float>(frame.bottom));
    // A move far past the screen is held at 1024 less half the frame's right, and 768 less half
    // its bottom, in whole-number halves.
    Mouse.OnWindowMessage(kMessageMouseMove, 0, PackPoint(5000, 5000));
    EXPECT_EQ(Mouse.x, static_cast<float>(1024 - frame.right / 2));
    EXPECT_EQ(Mouse.y, static_cast<float>(768 - frame.bottom / 2));

    // The hooks are undone and the fixture's world services installed again, because later tests
    // share these globals; the EXPECTs above do not return early, so this always runs once the
    // hooks are set.
    MouseState::SetCursorFrameSource(nullptr);
    InstallMainLoopClient(nullptr);
    ObjectsManager::SetLoadListener(nullptr);
    InstallGameFlow(nullptr);
    InstallWorldServices(&layers);
    CursorAnim = AnimPlayer();
    App.fullScreen = false;
}

} // namespace

