#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Timer.h"
#include "mainloop/AppWindow.h"
#include "mainloop/MainLoop.h"
#include "platform/os/Keys.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Messages.h"
#include "tests/mainloop/LoopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

TEST_F(LoopTest, WindowMenuMakesTheGameInactiveUntilItCloses) {
    SetKeyDown(kKeyLeftButton, true);
    Mouse.Update();
    WindowProc(App.window, kMessageEnterMenuLoop, 0, 0);
    EXPECT_FALSE(App.active);
    EXPECT_FALSE(Mouse.leftHeld);
    EXPECT_TRUE(Mouse.leftReleased);
    EXPECT_EQ(audio.Calls().back(), "Pause");

    clock.AdvanceSeconds(10.0); // the time in the menu
    WindowProc(App.window, kMessageExitMenuLoop, 0, 0);
    EXPECT_TRUE(App.active);
    EXPECT_EQ(audio.Calls().back(), "Start");
    FrameTimer.Update();
    EXPECT_EQ(FrameTimer.StepsDue(), 0) << "the time in the menu is not made up";
}

TEST_F(LoopTest, MovedFlagTellsWhetherTheLastMessageWasAMove) {
    WindowProc(App.window, kMessageMouseMove, 0, PackPoint(12, 34));
    EXPECT_TRUE(Mouse.moved);
    EXPECT_EQ(Mouse.x, 12.0f);
    EXPECT_EQ(Mouse.y, 34.0f);
    WindowProc(App.window, kMessageKeyDown, 'A', 0);
    EXPECT_FALSE(Mouse.moved);
}

TEST_F(LoopTest, FocusLostInAWindowKeepsTheDeviceAndRestartsNothing) {
    WindowProc(App.window, kMessageActivate, kActivateInactive, 0);
    EXPECT_FALSE(App.active);
    EXPECT_FALSE(App.deviceLost);
    EXPECT_FALSE(App.window->IsMinimised());
    // A switch already asked for keeps a full-screen window where it is.
    App.fullScreen = true;
    App.toggleFullScreen = true;
    WindowProc(App.window, kMessageActivate, kActivateInactive, 0);
    EXPECT_FALSE(App.deviceLost);
    App.toggleFullScreen = false;
    WindowProc(App.window, kMessageActivate, kActivateInactive, 0);
    EXPECT_TRUE(App.deviceLost);
    WindowProc(App.window, kMessageActivate, 2, 0); // activated by a click
    EXPECT_TRUE(App.active);
}

TEST_F(LoopTest, GameWindowIsShownCentredAndItsClassIsTheGames) {
    EXPECT_TRUE(App.window->IsVisible());
    EXPECT_EQ(App.window->ClassName(), "Orvex");
    EXPECT_EQ(App.window->ClientWidth(), 1024);
    EXPECT_EQ(App.window->ClientHeight(), 768);
    EXPECT_EQ(CreateAppWindow(1024, 768, false), nullptr) << "the class is registered already";
    EXPECT_EQ(ProcedureOf(App.window), &WindowProc);
}

TEST_F(LoopTest, LoadingASceneMakesTheMouseIgnoreItsButtons) {
    ObjectsManager scene;
    EXPECT_THROW(scene.LoadScene("levels/no such scene.txt", false), Exception);
    EXPECT_TRUE(Mouse.suppress) << "before the file is read";
}

// A box of the game's own over the full-screen game (a write that failed) takes the focus while
// it is up, and that is not the player leaving: the game stays in full screen with its device,
// goes on drawing once the box is answered, and is active again with its sound. A real focus
// loss then still gives the desktop back.
TEST_F(LoopTest, TheGamesOwnBoxOverTheFullScreenKeepsTheGameThere) {
    OpenGameWindow(true);
    auto process = std::make_unique<TestProcess>("p");
    process->onUpdate = [this](TestProcess& self, int step) {
        const std::vector<std::string>& sound = audio.Calls();
        if (step == 2) {
            ShowMessageBox(App.window, "Your progress could not be saved.", "Saving failed",
                           MessageBoxButtons::Ok, MessageBoxIcon::Warning);
            if (!App.active) {
                ADD_FAILURE() << "still inactive after the box";
                self.state = 0; // a game left in the background would wait for ever
                return;
            }
            ASSERT_GE(sound.size(), 2u);
            EXPECT_EQ(sound[sound.size() - 2], "Pause");
            EXPECT_EQ(sound.back(), "Start");
        }
        if (step == 6) {
            self.state = 0;
        }
    };
    RunProcess(std::move(process), false);
    EXPECT_FALSE(App.deviceLost);
    EXPECT_FALSE(App.window->IsMinimised());
    EXPECT_TRUE(App.window->IsVisible());
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "p.DeviceLost"), 0);
    const auto first = std::find(Calls.begin(), Calls.end(), "p.Update");
    const auto boxed = std::find(std::next(first), Calls.end(), "p.Update");
    EXPECT_NE(std::find(boxed, Calls.end(), "p.Render"), Calls.end()) << "drawn after the box";

    WindowProc(App.window, kMessageActivate, kActivateInactive, 0);
    EXPECT_TRUE(App.deviceLost);
    EXPECT_TRUE(App.window->IsMinimised());
}

// A box that comes while the game is in the background leaves it there: the focus the box gives
// back was never the game's.
TEST_F(LoopTest, TheGamesOwnBoxInTheBackgroundLeavesItInactive) {
    WindowProc(App.window, kMessageActivate, kActivateInactive, 0);
    ASSERT_FALSE(App.active);
    ShowMessageBox(nullptr, "Exit to the desktop?", "Quit", MessageBoxButtons::YesNo,
                   MessageBoxIcon::None);
    EXPECT_FALSE(App.active);
    WindowProc(App.window, kMessageActivate, kActivateActive, 0);
    EXPECT_TRUE(App.active);
}

} // namespace
