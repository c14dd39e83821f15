#include "engine/Input.h"

#include "platform/os/Keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class InputTest : public testing::Test {
protected:
    InputTest() { Reset(); }
    ~InputTest() override { Reset(); }

    static void Reset() {
        ReleaseAllKeys();
        Keyboard.Reset();
    }

    // The key's state after each step, with the key set down or up before the step.
    static std::vector<Input::KeyState> Steps(int key, const std::vector<bool>& down) {
        std::vector<Input::KeyState> states;
        for (const bool isDown : down) {
            SetKeyDown(key, isDown);
            Keyboard.Update();
            states.push_back(Keyboard.State(key));
        }
        return states;
    }
};

using States = std::vector<Input::KeyState>;

TEST_F(InputTest, KeyHeldThreeStepsReadsPressedHeldHeldThenReleasedThenUp) {
    EXPECT_EQ(Steps('A', {true, true, true, false, false}),
              (States{Input::kPressed, Input::kHeld, Input::kHeld, Input::kReleased, Input::kUp}));
    SetKeyDown('A', true);
    Keyboard.Update();
    EXPECT_TRUE(Keyboard.KeyPressed('A'));
    EXPECT_TRUE(Keyboard.KeyDown('A'));
    Keyboard.Update();
    EXPECT_FALSE(Keyboard.KeyPressed('A'));
    EXPECT_TRUE(Keyboard.KeyDown('A'));
}

TEST_F(InputTest, KeyDownAgainRightAfterItsReleaseStepReadsHeldNotPressed) {
    EXPECT_EQ(Steps(kKeyEnter, {true, false, true}),
              (States{Input::kPressed, Input::kReleased, Input::kHeld}));
    EXPECT_FALSE(Keyboard.KeyPressed(kKeyEnter));
    EXPECT_TRUE(Keyboard.KeyDown(kKeyEnter));
}

TEST_F(InputTest, PressShorterThanAStepReadsPressedThenReleased) {
    SetKeyDown(kKeyEscape, true);
    SetKeyDown(kKeyEscape, false);
    Keyboard.Update();
    EXPECT_TRUE(Keyboard.KeyPressed(kKeyEscape));
    Keyboard.Update();
    EXPECT_EQ(Keyboard.State(kKeyEscape), Input::kReleased);
    Keyboard.Update();
    EXPECT_EQ(Keyboard.State(kKeyEscape), Input::kUp);
}

TEST_F(InputTest, GenericModifiersFollowEitherKey) {
    SetKeyDown(0xA1, true); // right Shift
    Keyboard.Update();
    EXPECT_TRUE(Keyboard.KeyPressed(kKeyShift));
    EXPECT_TRUE(Keyboard.KeyPressed(0xA1));
    EXPECT_FALSE(Keyboard.KeyDown(kKeyLeftShift));
    SetKeyDown(kKeyLeftShift, true); // the other Shift too: still one held Shift
    Keyboard.Update();
    EXPECT_EQ(Keyboard.State(kKeyShift), Input::kHeld);
    SetKeyDown(0xA1, false);
    SetKeyDown(kKeyLeftShift, false);
    Keyboard.Update();
    EXPECT_EQ(Keyboard.State(kKeyShift), Input::kReleased);
}

// Alt let go right after Enter went down, with a step between Alt and Enter: the step that sees
// Enter pressed sees Alt held, so a quick Alt+Enter is one chord. Alt let go before Enter went
// down is no chord, and a chord the desktop turned into a request of its own reads as pressed.
TEST_F(InputTest, AKeyLetGoRightAfterAnotherWentDownWithItIsDownInThatStep) {
    struct Case {
        const char* name;
        bool altLetGoFirst;
        States alt; // in the step that sees Enter pressed, and the one after
    };
    const Case cases[] = {
        {"Alt let go after Enter went down", false, {Input::kHeld, Input::kReleased}},
        {"Alt let go before Enter went down", true, {Input::kReleased, Input::kUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetKeyDown(kKeyLeftAlt, true);
        Keyboard.Update();
        ASSERT_EQ(Keyboard.State(kKeyAlt), Input::kPressed);
        if (c.altLetGoFirst) {
            SetKeyDown(kKeyLeftAlt, false);
        }
        SetKeyDown(kKeyEnter, true);
        SetKeyDown(kKeyLeftAlt, false);
        Keyboard.Update();
        EXPECT_EQ(Keyboard.State(kKeyEnter), Input::kPressed);
        EXPECT_EQ(Keyboard.AltEnterPressed(), !c.altLetGoFirst);
        States alt{Keyboard.State(kKeyAlt)};
        SetKeyDown(kKeyEnter, false);
        Keyboard.Update();
        alt.push_back(Keyboard.State(kKeyAlt));
        EXPECT_EQ(alt, c.alt);
    }

    Reset();
    RecordKeyChord(kKeyAlt, kKeyF4);
    Keyboard.Update();
    EXPECT_TRUE(Keyboard.KeyDown(kKeyAlt));
    EXPECT_TRUE(Keyboard.KeyPressed(kKeyF4));
    Keyboard.Update();
    EXPECT_EQ(Keyboard.State(kKeyAlt), Input::kReleased);
    EXPECT_EQ(Keyboard.State(kKeyF4), Input::kReleased);
}

// Enter pressed with either Alt down is the display switch's chord, and no press of Enter for
// anything else; Enter alone, or Alt coming down onto an Enter already held, is no chord.
TEST_F(InputTest, EnterWithAltDownIsTheChordAndNoPressOfEnter) {
    struct Case {
        const char* name;
        std::vector<int> heldBefore; // down a step before Enter goes down
        std::vector<int> withEnter;  // going down in Enter's step
        bool chord;
    };
    const Case cases[] = {
        {"Enter alone", {}, {}, false},
        {"left Alt held", {kKeyLeftAlt}, {}, true},
        {"right Alt held", {0xA5}, {}, true},
        {"Alt down in Enter's step", {}, {kKeyLeftAlt}, true},
        {"Shift held", {kKeyLeftShift}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (const int key : c.heldBefore) {
            SetKeyDown(key, true);
        }
        Keyboard.Update();
        for (const int key : c.withEnter) {
            SetKeyDown(key, true);
        }
        SetKeyDown(kKeyEnter, true);
        Keyboard.Update();
        EXPECT_EQ(Keyboard.AltEnterPressed(), c.chord);
        EXPECT_EQ(Keyboard.KeyPressed(kKeyEnter), !c.chord);
        EXPECT_TRUE(Keyboard.KeyDown(kKeyEnter));
        Keyboard.Update();
        EXPECT_FALSE(Keyboard.AltEnterPressed()) << "Enter held on";
        EXPECT_FALSE(Keyboard.KeyPressed(kKeyEnter));
    }

    Reset();
    SetKeyDown(kKeyEnter, true);
    Keyboard.Update();
    SetKeyDown(kKeyLeftAlt, true);
    Keyboard.Update();
    EXPECT_FALSE(Keyboard.AltEnterPressed()) << "Alt onto an Enter already down";
    EXPECT_TRUE(Keyboard.KeyPressed(kKeyAlt));
}

TEST_F(InputTest, MouseButtonCodesNeverReadAsKeys) {
    for (int button = 1; button <= 4; ++button) {
        SetKeyDown(button, true);
    }
    Keyboard.Update();
    for (int button = 1; button <= 4; ++button) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(Keyboard.KeyPressed(button));
        EXPECT_FALSE(Keyboard.KeyDown(button));
    }
    // The buttons' presses are left for the mouse.
    EXPECT_TRUE(TakeKeyPress(kKeyLeftButton));
}

TEST_F(InputTest, CodesOutsideTheTableReadUp) {
    for (const int code : {-1, 256, 100000}) {
        EXPECT_FALSE(Keyboard.KeyPressed(code));
        EXPECT_FALSE(Keyboard.KeyDown(code));
        EXPECT_EQ(Keyboard.State(code), Input::kUp);
    }
}

} // namespace
