#include "platform/os/Keys.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(KeysTest, ScancodesBecomeVirtualKeys) {
    // Scancodes are USB usage ids: 4 is A, 30 is 1, 39 is 0, 58 is F1, 98 is keypad 0.
    struct Case {
        int scancode;
        int key;
    };
    const Case cases[] = {{4, 'A'},
                          {29, 'Z'},
                          {30, '1'},
                          {38, '9'},
                          {39, '0'},
                          {58, kKeyF1},
                          {67, kKeyF10},
                          {69, 0x7B},
                          {40, kKeyEnter},
                          {41, kKeyEscape},
                          {44, kKeySpace},
                          {80, kKeyLeft},
                          {81, kKeyDown},
                          {98, 0x60},
                          {97, 0x69},
                          {225, kKeyLeftShift},
                          {226, kKeyLeftAlt},
                          {72, kKeyPause},
                          {53, 0xC0},
                          {0, 0},
                          {-1, 0},
                          {512, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scancode);
        EXPECT_EQ(VirtualKeyOfScancode(c.scancode), c.key);
    }
}

TEST(KeysTest, GenericModifierIsDownWhileEitherOfItsKeysIs) {
    ReleaseAllKeys();
    SetKeyDown(0xA1, true); // right Shift
    EXPECT_TRUE(KeyIsDown(kKeyShift));
    EXPECT_FALSE(KeyIsDown(kKeyLeftShift));
    EXPECT_FALSE(KeyIsDown(kKeyAlt));
    SetKeyDown(0xA1, false);
    EXPECT_FALSE(KeyIsDown(kKeyShift));
    EXPECT_FALSE(KeyIsDown(0));
    EXPECT_FALSE(KeyIsDown(256));
    SetKeyDown(-5, true); // ignored
    ReleaseAllKeys();
}

TEST(KeysTest, EveryKeyTheGameNamesHasAScancodeThatGivesItBack) {
    std::vector<int> keys = {kKeyEnter, kKeyEscape, kKeyBackspace, kKeyLeft, kKeyUp,
                             kKeyRight, kKeyDown,   0x24,          0x23,     0xA0,
                             0xA1,      0xA2,       0xA3,          0xA4,     0xA5};
    for (int key = 'A'; key <= 'Z'; ++key) {
        keys.push_back(key);
    }
    for (int key = '0'; key <= '9'; ++key) {
        keys.push_back(key);
    }
    for (int key = kKeyF1; key < kKeyF1 + 12; ++key) {
        keys.push_back(key);
    }
    for (const int key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(VirtualKeyOfScancode(ScancodeOfVirtualKey(key)), key);
    }
    // The generic modifiers come from their left keys.
    EXPECT_EQ(VirtualKeyOfScancode(ScancodeOfVirtualKey(kKeyShift)), kKeyLeftShift);
    EXPECT_EQ(VirtualKeyOfScancode(ScancodeOfVirtualKey(kKeyAlt)), kKeyLeftAlt);
    EXPECT_EQ(VirtualKeyOfScancode(ScancodeOfVirtualKey(kKeyControl)), 0xA2);
    for (const int none : {0, kKeyLeftButton, 0xFF, 256, -1}) {
        EXPECT_EQ(ScancodeOfVirtualKey(none), 0) << none;
    }
}

TEST(KeysTest, PressIsKeptUntilTakenEvenWhenTheKeyIsUpAgain) {
    ReleaseAllKeys();
    SetKeyDown('Q', true);
    SetKeyDown('Q', false);
    EXPECT_FALSE(KeyIsDown('Q'));
    EXPECT_TRUE(TakeKeyPress('Q'));
    EXPECT_FALSE(TakeKeyPress('Q'));
    // Repeats of a held key are no new presses.
    SetKeyDown('Q', true);
    EXPECT_TRUE(TakeKeyPress('Q'));
    SetKeyDown('Q', true);
    EXPECT_FALSE(TakeKeyPress('Q'));
    // A generic modifier is pressed once, by whichever of its keys goes down first.
    SetKeyDown(kKeyLeftShift, true);
    SetKeyDown(0xA1, true);
    EXPECT_TRUE(TakeKeyPress(kKeyShift));
    EXPECT_FALSE(TakeKeyPress(kKeyShift));
    EXPECT_TRUE(TakeKeyPress(0xA1));
    SetKeyDown('W', true);
    ReleaseAllKeys();
    EXPECT_FALSE(TakeKeyPress('W'));
    EXPECT_FALSE(TakeKeyPress(0));
    EXPECT_FALSE(TakeKeyPress(256));
}

// Presses can be taken one at a time, so that a button clicked twice between two reads is
// clicked twice; taking them all leaves none.
TEST(KeysTest, PressesAreCountedAndCanBeTakenOneAtATime) {
    ReleaseAllKeys();
    for (int click = 0; click < 3; ++click) {
        SetKeyDown(kKeyLeftButton, true);
        SetKeyDown(kKeyLeftButton, false);
    }
    EXPECT_EQ(KeyPressesWaiting(kKeyLeftButton), 3);
    EXPECT_TRUE(TakeOneKeyPress(kKeyLeftButton));
    EXPECT_EQ(KeyPressesWaiting(kKeyLeftButton), 2);
    EXPECT_TRUE(TakeKeyPress(kKeyLeftButton));
    EXPECT_EQ(KeyPressesWaiting(kKeyLeftButton), 0);
    EXPECT_FALSE(TakeOneKeyPress(kKeyLeftButton));
    EXPECT_FALSE(TakeOneKeyPress(0));
    EXPECT_EQ(KeyPressesWaiting(256), 0);
}

// Typed keys come in the order they went down, a key pressed twice twice, each with the Shift of
// its moment; repeats, the buttons and the modifiers are no typed keys.
TEST(KeysTest, TypedKeysKeepTheirOrderAndTheirShift) {
    ReleaseAllKeys();
    const auto tap = [](int key) {
        SetKeyDown(key, true);
        SetKeyDown(key, false);
    };
    tap('B');
    tap('A');
    tap('A');
    SetKeyDown(kKeyLeftShift, true);
    SetKeyDown('C', true);
    SetKeyDown('C', true); // a repeat
    SetKeyDown('C', false);
    SetKeyDown(kKeyLeftShift, false);
    tap(kKeyLeftButton);
    tap(kKeyBackspace);
    tap('1');
    std::vector<std::pair<int, bool>> typed;
    for (const TypedKey& key : TakeTypedKeys()) {
        typed.emplace_back(key.virtualKey, key.shift);
    }
    EXPECT_EQ(typed, (std::vector<std::pair<int, bool>>{{'B', false},
                                                        {'A', false},
                                                        {'A', false},
                                                        {'C', true},
                                                        {kKeyBackspace, false},
                                                        {'1', false}}));
    EXPECT_TRUE(TakeTypedKeys().empty()) << "taken";
    tap('D');
    ReleaseAllKeys();
    EXPECT_TRUE(TakeTypedKeys().empty());
}

// The keys held when another key or a button goes down are kept until taken, also when they are
// up again by then; a key pressed alone, or let go before the other went down, leaves nothing.
TEST(KeysTest, KeysHeldAtAPressAreKeptUntilTaken) {
    ReleaseAllKeys();
    SetKeyDown(kKeyLeftAlt, true);
    EXPECT_FALSE(TakeKeyHeldAtPress(kKeyAlt)) << "pressed alone";
    SetKeyDown(kKeyEnter, true);
    SetKeyDown(kKeyLeftAlt, false);
    EXPECT_TRUE(TakeKeyHeldAtPress(kKeyAlt));
    EXPECT_TRUE(TakeKeyHeldAtPress(kKeyLeftAlt));
    EXPECT_FALSE(TakeKeyHeldAtPress(kKeyAlt));
    EXPECT_FALSE(TakeKeyHeldAtPress(kKeyEnter)) << "nothing else was down when it went down";
    // A repeat of a held key is no press; a key let go before the press is not held.
    SetKeyDown(kKeyLeftAlt, true);
    EXPECT_TRUE(TakeKeyHeldAtPress(kKeyEnter));
    SetKeyDown(kKeyEnter, true);
    EXPECT_FALSE(TakeKeyHeldAtPress(kKeyAlt));
    SetKeyDown(kKeyLeftAlt, false);
    SetKeyDown('A', true);
    EXPECT_FALSE(TakeKeyHeldAtPress(kKeyAlt));
    EXPECT_TRUE(TakeKeyHeldAtPress(kKeyEnter));
    // A click made with Shift held keeps Shift; the buttons themselves are never kept.
    ReleaseAllKeys();
    SetKeyDown(kKeyLeftButton, true);
    SetKeyDown(kKeyLeftShift, true);
    SetKeyDown(kKeyRightButton, true);
    SetKeyDown(kKeyLeftShift, false);
    EXPECT_TRUE(TakeKeyHeldAtPress(kKeyShift));
    EXPECT_FALSE(TakeKeyHeldAtPress(kKeyLeftButton));
    SetKeyDown('Q', true);
    ReleaseAllKeys();
    EXPECT_FALSE(TakeKeyHeldAtPress(kKeyRightButton));
    EXPECT_FALSE(TakeKeyHeldAtPress(0));
    EXPECT_FALSE(TakeKeyHeldAtPress(256));
}

} // namespace
