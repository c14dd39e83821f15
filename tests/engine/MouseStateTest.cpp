#include "engine/MouseState.h"

#include "engine/Application.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FixedCursorFrame final : MouseState::CursorFrameSource {
    explicit FixedCursorFrame(MouseState::CursorFrame frame) : frame(frame) {}
    MouseState::CursorFrame CurrentCursorFrame() const override { return frame; }
    MouseState::CursorFrame frame;
};

class MouseStateTest : public testing::Test {
protected:
    MouseStateTest() { Reset(); }
    ~MouseStateTest() override { Reset(); }

    static void Reset() {
        ReleaseAllKeys();
        Mouse = MouseState();
        MouseState::SetCursorFrameSource(nullptr);
        App = Application();
        ClearMessages();
    }

    // The left button's flags after an update: "P" pressed, "H" held, "R" released, "-" none.
    static std::string LeftStep() {
        Mouse.Update();
        std::string flags;
        flags += Mouse.leftPressed ? "P" : "";
        flags += Mouse.leftHeld ? "H" : "";
        flags += Mouse.leftReleased ? "R" : "";
        return flags.empty() ? "-" : flags;
    }

    static void Move(int x, int y) { Mouse.OnWindowMessage(kMessageMouseMove, 0, PackPoint(x, y)); }
};

using Steps = std::vector<std::string>;

TEST_F(MouseStateTest, ClickOfThreeStepsIsPressedHeldHeldThenReleased) {
    Steps steps;
    SetKeyDown(kKeyLeftButton, true);
    for (int step = 0; step < 3; ++step) {
        steps.push_back(LeftStep());
    }
    SetKeyDown(kKeyLeftButton, false);
    steps.push_back(LeftStep());
    steps.push_back(LeftStep());
    EXPECT_EQ(steps, (Steps{"PH", "H", "H", "R", "-"}));
}

TEST_F(MouseStateTest, ClickShorterThanAStepIsPressedInOneStepAndReleasedInTheNext) {
    SetKeyDown(kKeyRightButton, true);
    SetKeyDown(kKeyRightButton, false);
    Mouse.Update();
    EXPECT_TRUE(Mouse.rightPressed);
    EXPECT_TRUE(Mouse.rightHeld);
    Mouse.Update();
    EXPECT_FALSE(Mouse.rightPressed);
    EXPECT_FALSE(Mouse.rightHeld);
    EXPECT_TRUE(Mouse.rightReleased);
}

// Every press is a press of its own, in its own step, and acts where the button went down: two
// clicks between two steps are pressed, released and pressed again, and the step of a press sees
// the pointer where it went down even when the window's pointer has gone on by then. The script:
// "m X Y" a move, "d" the left button down where the pointer is (its message as the window
// sends it), "D" down with no message, "u" up, "s" a step, recorded as its flags and pointer.
TEST_F(MouseStateTest, EveryPressActsInAStepOfItsOwnWhereItWentDown) {
    struct Case {
        const char* name;
        const char* script;
        Steps steps;
    };
    const Case cases[] = {
        {"two clicks between two steps",
         "m 100 100 d u m 300 300 d u s s s s",
         {"PH 100 100", "R 300 300", "PH 300 300", "R 300 300"}},
        {"a press and the pointer gone on",
         "m 100 100 d m 300 300 s s u s",
         {"PH 100 100", "H 300 300", "R 300 300"}},
        {"let go and pressed again between two steps",
         "m 100 100 d s u m 200 200 d s s u s",
         {"PH 100 100", "R 200 200", "PH 200 200", "R 200 200"}},
        {"a press whose message never came",
         "m 100 100 D m 300 300 s u s",
         {"PH 300 300", "R 300 300"}},
        {"a click in one step", "m 100 100 d u s s", {"PH 100 100", "R 100 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Steps steps;
        std::istringstream script(c.script);
        std::string what;
        int x = 0;
        int y = 0;
        while (script >> what) {
            if (what == "m") {
                script >> x >> y;
                Move(x, y);
            } else if (what == "d" || what == "D") {
                SetKeyDown(kKeyLeftButton, true);
                if (what == "d") {
                    Mouse.OnWindowMessage(kMessageLeftButtonDown, 0, PackPoint(x, y));
                }
            } else if (what == "u") {
                SetKeyDown(kKeyLeftButton, false);
            } else {
                const std::string flags = LeftStep();
                steps.push_back(flags + " " + std::to_string(static_cast<int>(Mouse.x)) + " " +
                                std::to_string(static_cast<int>(Mouse.y)));
            }
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(MouseStateTest, SuppressedButtonReadsUpUntilBothAreReleasedThenPressesCountAgain) {
    SetKeyDown(kKeyLeftButton, true);
    Steps steps{LeftStep()};
    Mouse.SuppressButtons();
    steps.push_back(LeftStep());
    SetKeyDown(kKeyRightButton, true); // the other button keeps the suppression on
    SetKeyDown(kKeyLeftButton, false);
    steps.push_back(LeftStep());
    EXPECT_TRUE(Mouse.suppress);
    EXPECT_FALSE(Mouse.rightHeld);
    SetKeyDown(kKeyLeftButton, true); // a click made while suppressed is never seen
    SetKeyDown(kKeyLeftButton, false);
    SetKeyDown(kKeyRightButton, false);
    steps.push_back(LeftStep());
    EXPECT_FALSE(Mouse.suppress);
    SetKeyDown(kKeyLeftButton, true); // at once in the next step
    steps.push_back(LeftStep());
    EXPECT_EQ(steps, (Steps{"PH", "-", "-", "-", "PH"}));
}

TEST_F(MouseStateTest, ReleaseButtonsReportsBothReleased) {
    SetKeyDown(kKeyLeftButton, true);
    Mouse.Update();
    Mouse.ReleaseButtons();
    EXPECT_FALSE(Mouse.leftHeld);
    EXPECT_FALSE(Mouse.leftPressed);
    EXPECT_TRUE(Mouse.leftReleased);
    EXPECT_TRUE(Mouse.rightReleased);
}

// While strokes may be drawn, a press waits: let go where it went down, it is a click at its
// release; taken kStrokeStart away first, it is a stroke and no click at all. The button itself
// reads as it is throughout, for the strokes.
struct StrokeCase {
    const char* name;
    std::vector<std::pair<int, int>> moves; // one a step while the button is down, from (100, 100)
    Steps clicks;
    Steps button;
};

class PressWhileStrokesAreExpected : public MouseStateTest,
                                     public testing::WithParamInterface<StrokeCase> {};

TEST_P(PressWhileStrokesAreExpected, IsAClickAtItsReleaseOrAStroke) {
    const StrokeCase& c = GetParam();
    Steps clicks;
    Steps button;
    const auto step = [&] {
        Mouse.ExpectStrokes();
        clicks.push_back(LeftStep());
        button.push_back(std::string(Mouse.leftButtonHeld ? "H" : "") +
                         (Mouse.leftButtonReleased ? "R" : ""));
    };
    Move(100, 100);
    SetKeyDown(kKeyLeftButton, true);
    step();
    for (const auto& [x, y] : c.moves) {
        Move(x, y);
        step();
    }
    SetKeyDown(kKeyLeftButton, false);
    step();
    step();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(button, c.button);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, PressWhileStrokesAreExpected,
    testing::Values(StrokeCase{"still", {{100, 100}}, {"-", "-", "PH", "R"}, {"H", "H", "R", ""}},
                    StrokeCase{"within the start",
                               {{103, 97}, {100, 100}},
                               {"-", "-", "-", "PH", "R"},
                               {"H", "H", "H", "R", ""}},
                    StrokeCase{"a stroke",
                               {{104, 100}, {100, 100}},
                               {"-", "-", "-", "-", "-"},
                               {"H", "H", "H", "R", ""}},
                    StrokeCase{"a stroke let go far away",
                               {{100, 140}},
                               {"-", "-", "-", "-"},
                               {"H", "H", "R", ""}}),
    [](const auto& test) {
        std::string name = test.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(MouseStateTest, PressesAreTakenAtOnceWhenNoStrokeIsExpected) {
    SetKeyDown(kKeyLeftButton, true);
    Mouse.ExpectStrokes(); // told for one step only
    Steps steps{LeftStep()};
    steps.push_back(LeftStep());
    SetKeyDown(kKeyLeftButton, false);
    steps.push_back(LeftStep());
    SetKeyDown(kKeyLeftButton, true);
    steps.push_back(LeftStep());
    EXPECT_EQ(steps, (Steps{"-", "-", "PH", "PH"})) << "the waiting press, then a plain one";
}

TEST_F(MouseStateTest, AWaitingPressIsNoClickOnceTheButtonsAreReleasedOrSuppressed) {
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed);
        Reset();
        SetKeyDown(kKeyLeftButton, true);
        Mouse.ExpectStrokes();
        Steps steps{LeftStep()};
        if (suppressed) {
            Mouse.SuppressButtons();
        } else {
            Mouse.ReleaseButtons();
        }
        SetKeyDown(kKeyLeftButton, false);
        steps.push_back(LeftStep());
        steps.push_back(LeftStep());
        EXPECT_EQ(steps, (Steps{"-", "-", "-"}));
    }
}

// A screen that ends on a press it did not take hands it on: the press comes again as a click
// in the second step, after the screen beneath has caught up, with its release when the button
// is up, even while the buttons are suppressed (the screen beneath loading its scene anew).
TEST_F(MouseStateTest, AHandedOnPressComesAgainAfterAStep) {
    for (const bool heldOn : {false, true}) {
        SCOPED_TRACE(heldOn);
        Reset();
        SetKeyDown(kKeyLeftButton, true);
        Steps steps{LeftStep()};
        Mouse.HandOnPress();
        ASSERT_TRUE(Mouse.TakeHandedOnPress());
        EXPECT_FALSE(Mouse.TakeHandedOnPress()) << "taken once";
        if (!heldOn) {
            SetKeyDown(kKeyLeftButton, false);
        }
        steps.push_back(LeftStep()); // the ending screen's last update
        Mouse.RepeatPress();
        Mouse.SuppressButtons();
        steps.push_back(LeftStep());
        steps.push_back(LeftStep());
        SetKeyDown(kKeyLeftButton, false);
        steps.push_back(LeftStep());
        steps.push_back(LeftStep());
        EXPECT_EQ(steps, heldOn ? (Steps{"PH", "H", "-", "PH", "R", "-"})
                                : (Steps{"PH", "R", "-", "PH", "R", "-"}));
    }
}

// A hand already on its way when the press is handed on, even before the step that takes the
// press: the click comes where the button went down, in its step only, and the game's pointer is
// the window's again from the next step on. A press made while the game's pointer was held
// elsewhere (a hint going) comes where the player pressed.
TEST_F(MouseStateTest, AHandedOnPressComesWhereTheButtonWentDown) {
    for (const bool pointerHeld : {false, true}) {
        SCOPED_TRACE(pointerHeld);
        Reset();
        Move(100, 120);
        if (pointerHeld) {
            Mouse.HoldPointer(500.0f, 500.0f);
        }
        SetKeyDown(kKeyLeftButton, true);
        Mouse.OnWindowMessage(kMessageLeftButtonDown, 0, PackPoint(100, 120));
        SetKeyDown(kKeyLeftButton, false);
        Move(200, 220);
        Mouse.Update();
        ASSERT_TRUE(Mouse.leftPressed);
        Mouse.HandOnPress();
        ASSERT_TRUE(Mouse.TakeHandedOnPress());
        Mouse.LetGoOfPointer();
        Move(300, 320);
        Mouse.Update(); // the ending screen's last update
        Mouse.RepeatPress();
        Mouse.SuppressButtons();
        Move(400, 420);
        Mouse.Update();
        EXPECT_FALSE(Mouse.leftPressed);
        EXPECT_EQ(std::pair(Mouse.x, Mouse.y), std::pair(400.0f, 420.0f)) << "before the click";
        Move(500, 520);
        Mouse.Update();
        EXPECT_TRUE(Mouse.leftPressed);
        EXPECT_EQ(std::pair(Mouse.x, Mouse.y), std::pair(100.0f, 120.0f)) << "the click";
        Move(600, 620);
        EXPECT_EQ(std::pair(Mouse.x, Mouse.y), std::pair(100.0f, 120.0f)) << "its whole step";
        Mouse.Update();
        EXPECT_TRUE(Mouse.leftReleased);
        EXPECT_EQ(std::pair(Mouse.x, Mouse.y), std::pair(600.0f, 620.0f)) << "after the click";
        Move(700, 720);
        EXPECT_EQ(std::pair(Mouse.x, Mouse.y), std::pair(700.0f, 720.0f)) << "no longer held";
    }
}

TEST_F(MouseStateTest, AHandOnThatNoScreenEndFollowsLapsesAtTheNextUpdate) {
    Mouse.HandOnPress();
    Mouse.Update();
    EXPECT_FALSE(Mouse.TakeHandedOnPress());
}

TEST_F(MouseStateTest, AHeldPointerStaysWhileTheWindowPointerMovesAndIsLetGoWhereThatIs) {
    Move(300, 200);
    Mouse.HoldPointer(300.0f, 200.0f);
    Move(500, 600);
    EXPECT_EQ(Mouse.x, 300.0f);
    EXPECT_EQ(Mouse.y, 200.0f);
    Mouse.OnWindowMessage(kMessageMouseLeave, 0, 0);
    EXPECT_EQ(Mouse.x, 300.0f);
    Move(40, 50);
    Mouse.LetGoOfPointer();
    EXPECT_EQ(Mouse.x, 40.0f);
    EXPECT_EQ(Mouse.y, 50.0f);
    Move(60, 70);
    EXPECT_EQ(Mouse.x, 60.0f) << "no longer held";
}

TEST_F(MouseStateTest, ActivationSuppressesTheButtons) {
    Mouse.OnWindowMessage(kMessageActivateApp, 0, 0);
    EXPECT_FALSE(Mouse.suppress);
    Mouse.OnWindowMessage(kMessageActivateApp, 1, 0);
    EXPECT_TRUE(Mouse.suppress);
}

TEST_F(MouseStateTest, WheelNotchIsSeenByExactlyOneStep) {
    const uint64_t up = static_cast<uint64_t>(kWheelNotch) << 16;
    const uint64_t down = static_cast<uint64_t>(static_cast<uint16_t>(-kWheelNotch)) << 16;
    Mouse.OnWindowMessage(kMessageMouseWheel, up, 0);
    Mouse.OnWindowMessage(kMessageMouseWheel, down, 0);
    EXPECT_EQ(Mouse.wheelUp, 2);
    EXPECT_EQ(Mouse.wheelDown, 2);
    Mouse.Update();
    EXPECT_EQ(Mouse.wheelUp, 1);
    EXPECT_EQ(Mouse.wheelDown, 1);
    Mouse.Update();
    EXPECT_EQ(Mouse.wheelUp, 0);
    Mouse.Update();
    EXPECT_EQ(Mouse.wheelUp, 0);
}

TEST_F(MouseStateTest, CursorOutsideTheWindowReadsMinusThousandUntilItMovesIn) {
    Move(-3, 700); // in a window positions are taken as they come, also off the picture
    EXPECT_EQ(Mouse.x, -3.0f);
    EXPECT_EQ(Mouse.y, 700.0f);
    Mouse.OnWindowMessage(kMessageMouseLeave, 0, 0);
    EXPECT_EQ(Mouse.x, MouseState::kOutside);
    EXPECT_EQ(Mouse.y, MouseState::kOutside);
    Mouse.Update();
    EXPECT_EQ(Mouse.x, MouseState::kOutside);
    Move(10, 20);
    EXPECT_EQ(Mouse.x, 10.0f);
    EXPECT_EQ(Mouse.y, 20.0f);
}

struct ClampCase {
    bool idle;
    FrameRect rect;
    int x, y;
    float expectedX, expectedY;
};

class MouseClamp : public MouseStateTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(MouseClamp, FullScreenHoldsTheCursorOnScreenByItsFrame) {
    const ClampCase& c = GetParam();
    App.fullScreen = true;
    const FixedCursorFrame frame({c.rect, c.idle});
    MouseState::SetCursorFrameSource(&frame);
    Move(c.x, c.y);
    EXPECT_EQ(Mouse.x, c.expectedX);
    EXPECT_EQ(Mouse.y, c.expectedY);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MouseClamp,
    testing::Values(
        // No frame: inside the screen, edges included.
        ClampCase{false, {}, 1500, -40, 1024.0f, 0.0f},
        ClampCase{false, {}, 512, 384, 512.0f, 384.0f},
        // Halves are whole pixels cut toward zero: 1024 - 31/2 = 1009, 768 - 41/2 = 748.
        ClampCase{false, {-10, -20, 31, 41}, 2000, 2000, 1009.0f, 748.0f},
        ClampCase{false, {-10, -20, 31, 41}, -5, -5, 0.0f, 0.0f},
        // The "idle" animation keeps the cursor right of and below its frame's far edges.
        ClampCase{true, {-10, -20, 31, 41}, 5, 5, 31.0f, 41.0f},
        ClampCase{true, {-10, -20, 31, 41}, 2000, 2000, 1009.0f, 748.0f}));

TEST_F(MouseStateTest, WindowedPositionsAreNotClamped) {
    const FixedCursorFrame frame({{0, 0, 100, 100}, true});
    MouseState::SetCursorFrameSource(&frame);
    Move(1100, 5);
    EXPECT_EQ(Mouse.x, 1100.0f);
    EXPECT_EQ(Mouse.y, 5.0f);
}

} // namespace
