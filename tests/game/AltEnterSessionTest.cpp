// Alt+Enter, the game's own switch between window and full screen, where something else has the
// keys, in the real program on the demo data: the desktop's question "Exit to the desktop?",
// which the window's close button asks in a window, takes Enter as its default Yes whatever else
// is held, and the Enter of Alt+Enter says Yes to nothing: the game goes on where it was. A page
// of a dialogue handles no Alt+Enter, nor runs the game beneath it that does: the key is ignored.

#include "tests/game/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using ::testing::HasSubstr;

TEST(AltEnterSession, OnTheExitQuestionItAnswersNothingAndTheGameGoesOn) {
    struct Case {
        const char* where;
        const char* script;
        int closed; // the pass of the close
    };
    const Case cases[] = {
        {"main menu", "close_on_main_menu.txt", 400},
        {"location", "close_in_location.txt", 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TempFolder folder;
        // A player who has played before starts in a window, which has a close button.
        folder.Write("profile/Saved Games/Vostrel Games/Orvex/last.pla", "0");
        ProgramRun run =
            ScriptedSession(DEMO_GAME_FOLDER, folder / "profile", "orvex-alt-enter",
                            std::string(ORVEX_TEST_SESSIONS) + "/" + c.script, "", c.closed + 80);
        run.environment["ORVEX_DESKTOP"] = "1280x1024"; // room for a window
        run.environment["ORVEX_NO_PIXELS"] = "1";
        run.environment["ORVEX_MESSAGE_BOX"] = "alt+enter";
        run.environment["ORVEX_STATE"] =
            PassFiles(folder.Path(), {{c.closed - 10, "before.txt"}, {c.closed + 60, "after.txt"}});
        ASSERT_EQ(RunProgram(run), 0);

        const OpenState before = ReadOpenState(folder / "before.txt");
        const OpenState after = ReadOpenState(folder / "after.txt");
        ASSERT_TRUE(before.read);
        ASSERT_TRUE(after.read) << "the game quit";
        EXPECT_FALSE(before.fullScreen) << before.text;
        EXPECT_THAT(after.boxes, ::testing::Contains("Quit: Exit to the desktop?")) << after.text;
        // Where it was, as it was: neither quit nor switched.
        EXPECT_EQ(after.processes, before.processes) << after.text;
        EXPECT_EQ(after.menu, before.menu);
        EXPECT_EQ(after.location, before.location);
        EXPECT_FALSE(after.fullScreen) << after.text;
        EXPECT_TRUE(after.windowShown && !after.minimised) << after.text;
    }
}

TEST(AltEnterSession, OnADialoguePageItIsIgnored) {
    TempFolder folder;
    ProgramRun run = ScriptedSession(
        DEMO_GAME_FOLDER, folder / "profile", "orvex-alt-enter",
        std::string(ORVEX_TEST_SESSIONS) + "/alt_enter_on_dialogue_page.txt", "", 1200);
    run.environment["ORVEX_DESKTOP"] = "1280x1024"; // room for a window
    run.environment["ORVEX_NO_PIXELS"] = "1";
    run.environment["ORVEX_STATE"] =
        PassFiles(folder.Path(), {{1140, "page.txt"}, {1180, "after.txt"}});
    ASSERT_EQ(RunProgram(run), 0);
    const OpenState page = ReadOpenState(folder / "page.txt");
    const OpenState after = ReadOpenState(folder / "after.txt");
    ASSERT_TRUE(page.read && after.read);
    ASSERT_THAT(page.Top(), ::testing::StartsWith("DialogUiProc")) << page.text;
    EXPECT_TRUE(page.fullScreen) << page.text;
    // The same page, and the same mode.
    EXPECT_EQ(after.processes, page.processes) << after.text;
    EXPECT_EQ(after.texts, page.texts) << after.text;
    EXPECT_TRUE(after.fullScreen) << after.text;
    EXPECT_FALSE(std::filesystem::exists(folder / "profile/Saved Games/Vostrel Games/Orvex/"
                                                  "settings.dat"))
        << "the switch wrote its settings";
}

} // namespace
