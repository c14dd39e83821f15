// The mouse-gesture system with scripted mouse input through the real input state: strokes to
// stroke texts and gesture names, who receives them, the trail and its sparks.

#include "world/MouseGestureSystem.h"

#include "engine/ClassFactory.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "media/Renderer.h"
#include "media/TextureManager.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"
#include "platform/os/Seams.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestData.h"
#include "tests/world/SceneObjectsFixture.h"
#include "world/GestureReceiver.h"
#include "world/NormalLevelSystem.h"

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A gesture element as the mini-games will have them: it notes what it receives, and may add an
// object to its scene when it does.
class TestGestureElement : public BaseGameObject,
                           public GestureReceiver,
                           public OCreator<TestGestureElement> {
public:
    static constexpr std::string_view kClassName = "TestGestureElement";
    explicit TestGestureElement(ObjectsManager* owner) : BaseGameObject(owner) {
        // The OCreator base is named explicitly because the object has more than one base.
        SetCreator(static_cast<OCreator<TestGestureElement>*>(this), 0, 0);
    }
    // Every element appends "visName:gesture" to one shared list, so tests see the delivery order
    // across all elements. The flag is cleared before the object is created, so at most one object
    // is added even if the new element receives gestures later.
    void OnGesture(const std::string& gesture) override {
        received.push_back(visName + ":" + gesture);
        if (addsAnObject && owner != nullptr) {
            addsAnObject = false;
            std::unique_ptr<Object> added = owner->CreateObject("GestureGameElement", true);
            added->visName = "added";
            owner->AddObject(std::move(added));
        }
    }
    // These are static so that every instance shares them. SetUp clears them for each test.
    static inline std::vector<std::string> received;
    static inline bool addsAnObject = false;
};

// A thing of the room that takes presses, as a button does: it counts them.
class TestPressTaker : public BaseGameObject, public OCreator<TestPressTaker> {
public:
    static constexpr std::string_view kClassName = "TestPressTaker";
    explicit TestPressTaker(ObjectsManager* owner) : BaseGameObject(owner) {
        SetCreator(static_cast<OCreator<TestPressTaker>*>(this), 0, 0);
    }
    void OnMessage(const void*, uint32_t id, uint32_t param) override {
        // Only a left-button message with the pressed state counts. Other states and other
        // messages are ignored.
        if (id == FourCC("LMBD") && param == KeyboardSystem::kPressed) {
            ++presses;
        }
    }
    static inline int presses = 0;
};

// Templates are tried in file order, so "stroke R" wins over "anyRight R 1". A trailing 1 lets a
// pattern match part of the stroke text: an LDRU stroke gives "loop" for DR. The "other" list is
// not a gesture and is never reported.
constexpr const char* kTemplates = R"(
(gesture hook RDL)
(gesture back RL)
(other fall D)
(gesture loop DR 1)
(gesture stroke R)
(gesture anyRight R 1)
)";

// Three elements share one class under different definition names. Which of them receives a
// gesture depends on the name and on the level the element is in.
constexpr const char* kElements =
    "(GestureGameElement TestGestureElement (POSI))"
    "(TelescopeGestureGameElement TestGestureElement (POSI))"
    "(Other TestGestureElement (POSI))"
    "(PressTaker TestPressTaker (POSI) (KEYB))";

struct Move {
    float dx, dy;
    // A step count of 10 with dx 10 moves the cursor 100 pixels to the right, one step per move.
    int steps; // moves of (dx, dy) each
};

class MouseGestures : public SceneObjects {
protected:
    void SetUp() override {
        // The recording device is installed before SceneObjects::SetUp, so the renderer and every
        // draw in the test go through it.
        ResetMedia();
        UseRecordingGraphics(script);
        Seams().desktop = DesktopMode{1920, 1080, false};
        // These are function statics, so each class is registered once across all the tests.
        static const Registerer<TestGestureElement> registerer;
        static const Registerer<TestPressTaker> pressTakers;
        SceneObjects::SetUp();
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
        // Level::Load reads this file. ALevelNeedsItsGestureTemplates shows that a missing file is
        // an error.
        WriteData("gestures.txt", kTemplates);
        WriteData("gfx/fx/gold_trail.jpg", JpegFile(SolidImage(16, 16, 0xFFFFD080u)));
        WriteData("gfx/fx/magic_trail.prt",
                  "(alpha 0 1) (alpha 0.5 1) (size 0 4) (max_parts 50) (flow 0 60) (vel 0 0 0)\n");
        TestGestureElement::received.clear();
        TestGestureElement::addsAnObject = false;
        TestPressTaker::presses = 0;
        // The mouse state and the left button are reset, and any pending press is taken, so no
        // click carries over from another test.
        Mouse = MouseState();
        SetKeyDown(kKeyLeftButton, false);
        TakeKeyPress(kKeyLeftButton);
    }
    void TearDown() override {
        SetKeyDown(kKeyLeftButton, false);
        TakeKeyPress(kKeyLeftButton);
        Mouse = MouseState();
        // ModalLevel is cleared before the level it may point at is destroyed.
        ModalLevel = nullptr;
        miniGame.reset();
        SceneObjects::TearDown();
        ResetMedia();
    }

    Level& LoadRoom(const std::string& objects = "(TelescopeGestureGameElement (visName lens))") {
        Level& level = Load(kElements, objects);
        // Strokes are recorded only while a tool is in use.
        level.levelSystem->toolInUse = true;
        // A step is run with the button up, so the first stroke in a test is not ignored by the
        // scene load.
        Step(false); // the scene load ignores the buttons until both have been seen up
        return level;
    }
    MouseGestureSystem& Gestures() {
        // A dynamic_cast to a reference throws if the system found under MOUG is not a
        // MouseGestureSystem.
        return dynamic_cast<MouseGestureSystem&>(*gameLevel->FindSystem(FourCC("MOUG")));
    }

    // One pass of the window and one step: the mouse moves to (x, y) when move is set.
    void Step(bool move) {
        // moved is cleared on every step, so a step without a move event never counts as a mouse
        // move.
        Mouse.moved = false;
        if (move) {
            const auto x = static_cast<uint16_t>(static_cast<int>(cursorX));
            const auto y = static_cast<uint16_t>(static_cast<int>(cursorY));
            // The message parameter packs y into the high 16 bits and x into the low ones: (500,
            // 300) becomes 300 × 65536 + 500, which is 19661300.
            Mouse.OnWindowMessage(kMessageMouseMove, 0, static_cast<int64_t>(y) << 16 | x);
            Mouse.moved = true;
        }
        Mouse.Update();
        gameLevel->Update(kStep);
        gameLevel->RemoveDead();
    }
    // Presses at (x, y), makes the moves a step each, releases where it ends.
    void Stroke(float x, float y, const std::vector<Move>& moves, bool releaseOutside = false) {
        // The press happens at (x, y) on a step of its own. Each move is another step, and the
        // release is a last step with no move.
        cursorX = x;
        cursorY = y;
        SetKeyDown(kKeyLeftButton, true);
        Step(true);
        for (const Move& move : moves) {
            for (int i = 0; i < move.steps; ++i) {
                cursorX += move.dx;
                cursorY += move.dy;
                Step(true);
            }
        }
        if (releaseOutside) {
            // A mouse-leave message just before the release makes the stroke end outside the
            // window.
            Mouse.moved = false;
            Mouse.OnWindowMessage(kMessageMouseLeave, 0, 0);
        }
        SetKeyDown(kKeyLeftButton, false);
        Step(false);
    }
    void Rest(int steps) {
        for (int i = 0; i < steps; ++i) {
            Step(false);
        }
    }

    // The script records every device call and draw, which the rendering tests then inspect.
    RecordingScript script;
    std::unique_ptr<Level> miniGame;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
};

TEST_F(MouseGestures, StrokesBecomeTextsAndNames) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        const char* gesture;
    };
    // Each move is {dx, dy, steps}. In the wiggle case the 15-pixel run down is under a tenth of
    // the 200-pixel runs, so it drops out and RL gives "back". In the last case 40 moves of 3 add
    // up to a 120-pixel run right. An unrecognised stroke is still delivered, with an empty name.
    const Case cases[] = {
        {"right, down, left", {{10, 0, 10}, {0, 10, 10}, {-10, 0, 10}}, "hook"},
        {"a part of the stroke", {{-10, 0, 10}, {0, 10, 10}, {10, 0, 10}, {0, -10, 10}}, "loop"},
        {"a wiggle under a tenth", {{10, 0, 20}, {0, 5, 3}, {-10, 0, 20}}, "back"},
        {"the first template wins", {{10, 0, 12}}, "stroke"},
        {"a diagonal counts by its slope", {{10, 3, 10}}, "stroke"},
        {"unrecognised", {{0, -10, 10}}, ""},
        {"small moves add up", {{3, 0, 40}}, "stroke"},
    };
    LoadRoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGestureElement::received.clear();
        Stroke(500.0f, 300.0f, c.moves);
        EXPECT_THAT(TestGestureElement::received,
                    testing::ElementsAre(std::string("lens:") + c.gesture));
        // Once the button is released, recording stops and the segments are cleared.
        EXPECT_FALSE(Gestures().Recording());
        EXPECT_TRUE(Gestures().Segments().empty());
    }
}

TEST_F(MouseGestures, TheStrokeTextKeepsRunsLongerThanATenthOfTheLongest) {
    // The longest run is 100, so the bar is 10. D at exactly 10 is not longer and is dropped,
    // while L at 10.5 is kept.
    EXPECT_EQ(MouseGestureSystem::StrokeText({{'R', 100}, {'D', 10}, {'L', 10.5f}, {'U', 50}}),
              "RLU");
    EXPECT_EQ(MouseGestureSystem::StrokeText({}), "");
}

TEST_F(MouseGestures, ASecondStrokeIsMeasuredFromItsOwnPress) {
    LoadRoom();
    Stroke(600.0f, 400.0f, {{10, 0, 10}});
    // The second stroke goes 40 down and then 50 right, which gives DR, matched as "loop".
    Stroke(100.0f, 100.0f, {{0, 10, 4}, {10, 0, 5}});
    // Measured from the first stroke's end, the second's first run would be 600 pixels long and
    // its run right less than a tenth of it.
    EXPECT_THAT(TestGestureElement::received, testing::ElementsAre("lens:stroke", "lens:loop"));
}

TEST_F(MouseGestures, NoGestureWithoutAToolOrWhenReleasedOutsideTheWindow) {
    Level& level = LoadRoom();
    // Without a tool there is no delivery, no trail and no sparks.
    level.levelSystem->toolInUse = false;
    Stroke(500.0f, 300.0f, {{10, 0, 10}});
    EXPECT_TRUE(TestGestureElement::received.empty()) << "no tool in use";
    EXPECT_TRUE(Gestures().Trail().empty());
    EXPECT_TRUE(All<FxParticles>().empty());
    level.levelSystem->toolInUse = true;
    // A stroke that ends outside the window delivers no gesture.
    Stroke(500.0f, 300.0f, {{10, 0, 10}}, true);
    EXPECT_TRUE(TestGestureElement::received.empty()) << "released outside the window";
}

// With a tool in use a press may begin a stroke: a stroke is only that, whatever it starts on,
// while a press let go where it went down is still a click, at its release. Without a tool a
// press is taken at once.
TEST_F(MouseGestures, AStrokeIsNoPressAndAPressLetGoWhereItWentDownIsOne) {
    Level& level = LoadRoom("(TelescopeGestureGameElement (visName lens)) (PressTaker)");
    // Although the stroke starts over the press taker, it counts as a stroke only, and no press
    // reaches the taker.
    Stroke(500.0f, 300.0f, {{10, 0, 10}, {0, 10, 10}, {-10, 0, 10}});
    EXPECT_THAT(TestGestureElement::received, testing::ElementsAre("lens:hook"));
    EXPECT_EQ(TestPressTaker::presses, 0);

    TestGestureElement::received.clear();
    cursorX = 500.0f;
    cursorY = 300.0f;
    SetKeyDown(kKeyLeftButton, true);
    // The button is held without moving, so the press stays undecided while it is down.
    Rest(3);
    EXPECT_EQ(TestPressTaker::presses, 0) << "not yet known to be a click";
    SetKeyDown(kKeyLeftButton, false);
    Step(false);
    EXPECT_EQ(TestPressTaker::presses, 1);
    // At the release the click reaches the taker, and the gesture element also receives an empty
    // gesture.
    EXPECT_THAT(TestGestureElement::received, testing::ElementsAre("lens:"));

    level.levelSystem->toolInUse = false;
    Rest(1);
    // Without a tool, the press is taken on the very step the button goes down.
    SetKeyDown(kKeyLeftButton, true);
    Step(false);
    EXPECT_EQ(TestPressTaker::presses, 2);
    SetKeyDown(kKeyLeftButton, false);
    Step(false);
}

TEST_F(MouseGestures, ReceiversAreTheEnabledElementsByLevelAndDefinitionName) {
    struct Case {
        const char* miniGameName; // none: no mini-game
        const char* miniGameType;
        std::vector<std::string> received;
    };
    // Without a mini-game, only the room's enabled telescope element "lens" receives. A mini-game
    // named or typed "gestures" or "switchpuzzle" puts its enabled GestureGameElement "wand"
    // first. A "puzzle" mini-game adds nothing.
    const Case cases[] = {
        {nullptr, "", {"lens:stroke"}},
        {"gestures", "", {"wand:stroke", "lens:stroke"}},
        {"slab", "gestures", {"wand:stroke", "lens:stroke"}},
        {"switchpuzzle", "", {"wand:stroke", "lens:stroke"}},
        {"levers", "switchpuzzle", {"wand:stroke", "lens:stroke"}},
        {"tiles", "puzzle", {"lens:stroke"}},
    };
    // "off" is disabled, "other" is of another definition name, and "wrongLevel" is a
    // GestureGameElement in the room. None of them appears in any expected list.
    LoadRoom("(TelescopeGestureGameElement (visName lens))"
             "(TelescopeGestureGameElement (visName off) (Data (enabled 0)))"
             "(Other (visName other))"
             "(GestureGameElement (visName wrongLevel))");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.miniGameName != nullptr ? std::string(c.miniGameName) + " " + c.miniGameType
                                               : "none");
        ModalLevel = nullptr;
        miniGame.reset();
        if (c.miniGameName != nullptr) {
            miniGame = std::make_unique<Level>();
            miniGame->Load();
            miniGame->name = c.miniGameName;
            miniGame->type = c.miniGameType;
            for (const char* element : {"wand", "off"}) {
                std::unique_ptr<Object> object = miniGame->CreateObject("GestureGameElement", true);
                object->visName = element;
                // Only "wand" is enabled, so the mini-game's "off" tests the enabled check inside
                // the mini-game too.
                dynamic_cast<BaseGameObject&>(*object).enabled = std::string(element) != "off";
                miniGame->AddObject(std::move(object));
            }
            std::unique_ptr<Object> telescope =
                miniGame->CreateObject("TelescopeGestureGameElement", true);
            // The mini-game's own telescope element never appears in any expected list.
            telescope->visName = "telescopeInMiniGame";
            miniGame->AddObject(std::move(telescope));
            ModalLevel = miniGame.get();
        }
        TestGestureElement::received.clear();
        Stroke(500.0f, 300.0f, {{10, 0, 10}});
        EXPECT_EQ(TestGestureElement::received, c.received);
    }
}

TEST_F(MouseGestures, AReceiverMayAddObjectsToTheLevelBeingWalked) {
    LoadRoom("(TelescopeGestureGameElement (visName lens))");
    // The receiver adds an object while the level's elements are being walked, and the test checks
    // that the object is found in the room afterwards.
    TestGestureElement::addsAnObject = true;
    Stroke(500.0f, 300.0f, {{10, 0, 10}});
    EXPECT_THAT(TestGestureElement::received, testing::ElementsAre("lens:stroke"));
    EXPECT_NE(Find("added"), nullptr);
}

TEST_F(MouseGestures, TheTrailFadesInItsTimeAndItsSparksGoWithThem) {
    LoadRoom();
    Stroke(500.0f, 300.0f, {{10, 0, 20}});
    const std::vector<GestureTrailPoint>& trail = Gestures().Trail();
    // There are 20 moves plus the point of the press.
    ASSERT_EQ(trail.size(), 21u) << "a point at every move, the press's own included";
    EXPECT_FLOAT_EQ(trail.back().width, 38.0f);
    // The trail fades over 0.8 s, so being aged two steps takes 2 × kStep / 0.8 off full alpha.
    EXPECT_NEAR(trail.back().alpha, 1.0f - 2 * kStep / 0.8f, 1e-5f) << "aged two steps";
    EXPECT_GT(All<FxParticles>().size(), 10u) << "sparks behind the cursor";
    // 48 more steps empty the trail. The 120 after them let every spark object end and be removed.
    Rest(48);
    EXPECT_TRUE(Gestures().Trail().empty()) << "0.8 s after the last point";
    Rest(120);
    EXPECT_TRUE(All<FxParticles>().empty()) << "no spark object is left behind";
}

TEST_F(MouseGestures, TheTrailIsDrawnAdditivelyOverEverythingThenTheStatesComeBack) {
    LoadRoom();
    cursorX = 500.0f;
    cursorY = 300.0f;
    SetKeyDown(kKeyLeftButton, true);
    Step(true);
    // Four points, the press and three moves, give three segments, and each is drawn as one
    // triangle fan.
    for (int i = 0; i < 3; ++i) {
        cursorX += 10.0f;
        Step(true);
    }
    // Only calls made by PostRender are kept.
    script.calls.clear();
    script.draws.clear();
    Gestures().PostRender();
    std::vector<std::string> states;
    for (const std::string& call : script.calls) {
        if (call.starts_with("SetRenderState") || call.starts_with("DrawPrimitive")) {
            states.push_back(call);
        }
    }
    // The z and blend states are set before the fans and set back after them, so the additive
    // trail does not change how later draws blend.
    EXPECT_THAT(states, testing::ElementsAre(
                            "SetRenderState ZFunc 8", "SetRenderState ZWriteEnable 0",
                            "SetRenderState SrcBlend 5", "SetRenderState DestBlend 2",
                            testing::StartsWith("DrawPrimitive TriangleFan"),
                            testing::StartsWith("DrawPrimitive TriangleFan"),
                            testing::StartsWith("DrawPrimitive TriangleFan"),
                            "SetRenderState SrcBlend 5", "SetRenderState DestBlend 6",
                            "SetRenderState ZFunc 4", "SetRenderState ZWriteEnable 1"));
    ASSERT_EQ(script.draws.size(), 3u);
    TextureHandle trail;
    // Loading the same file again gives the trail's texture, so the first draw's texture can be
    // compared by its recorded id.
    ASSERT_TRUE(TextureManager::Load(trail, "gfx/fx/gold_trail.jpg"));
    EXPECT_EQ(script.draws[0].texture, RecordedTextureId(trail.Texture()));
    trail.Release();
}

// Beneath a running pop-up of a mini-game the game level is updated too: its system still takes
// the stroke, but the mini-game's own system draws it, and nothing of the game level's trail
// stands unfaded over the room once the pop-up has closed.
TEST_F(MouseGestures, AMiniGameOpenOverTheRoomHasTheOnlyTrail) {
    LoadRoom();
    // A room stroke still fading when the mini-game opens.
    Stroke(500.0f, 300.0f, {{10, 0, 5}});
    ASSERT_FALSE(Gestures().Trail().empty());
    miniGame = std::make_unique<Level>();
    miniGame->Load();
    miniGame->name = "gestures";
    ModalLevel = miniGame.get();
    script.calls.clear();
    // With a modal level named "gestures" set, the room's system draws nothing.
    Gestures().PostRender();
    EXPECT_TRUE(script.calls.empty()) << "the room's trail is not drawn beneath the mini-game";

    TestGestureElement::received.clear();
    // 60 steps let the earlier room trail fade before the next stroke.
    Rest(60);
    Stroke(500.0f, 300.0f, {{10, 0, 10}});
    // The mini-game has no elements, so only the room's "lens" receives. Yet the room keeps no
    // trail, and no sparks end up in the mini-game.
    EXPECT_THAT(TestGestureElement::received, testing::ElementsAre("lens:stroke"));
    EXPECT_TRUE(Gestures().Trail().empty());
    EXPECT_TRUE(miniGame->Objects().empty()) << "no sparks of the room's in the mini-game";
}

TEST_F(MouseGestures, ALevelNeedsItsGestureTemplates) {
    // Without the file, loading any Level fails with the parser's not-found error.
    std::remove((folder / "data/gestures.txt").c_str());
    EXPECT_EQ(ErrorOf([] { Level level; level.Load(); }),
              "Parcon Error: Cannot find file gestures.txt!");
    // A broken template names the file; one whose pattern is empty could never be told apart.
    const std::pair<const char*, const char*> broken[] = {
        {"(gesture nameless)\n", "Parcon Error: More data expected! Last read:\n\nFile: "
                                 "gestures.txt\nValue: nameless\nList name: gesture"},
        {"(gesture hook RDL)\n(gesture \"stroke R)\n",
         "Parcon Error: More data expected! Last read:\n\nFile: gestures.txt\nValue: stroke "
         "R)\nList name: gesture"},
        {"(gesture hook RDL)\n(gesture zigzag \"\" 1)\n",
         "gestures.txt: the gesture zigzag has an empty pattern"},
        {"(gesture hook \"\")\n(gesture square ())\n",
         "gestures.txt: the gesture hook has an empty pattern"},
    };
    for (const auto& [text, error] : broken) {
        WriteData("gestures.txt", text);
        EXPECT_EQ(ErrorOf([] {
                      Level level;
                      level.Load();
                  }),
                  error)
            << text;
    }
}

} // namespace
