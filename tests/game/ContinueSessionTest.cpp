// Continue in the real program, headless, on the demo data: whichever way the last run ended, the
// game goes on with what the player did there, and it always goes on.

#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kAcornTaken = "(z1-wood-glyphstone:acorn_killed 1)";
constexpr const char* kAcornInTheBar = "(slot 0 acorn 1)";

class ContinueSession : public testing::Test {
protected:
    // A run of the session script on the profile folder, on a desktop larger than the game (where
    // a window can be had); every box is answered Yes.
    ProgramRun Run(const std::string& script) const {
        ProgramRun run = ScriptedSession(DEMO_GAME_FOLDER, profile, "orvex-continue-session",
                                         std::string(ORVEX_TEST_SESSIONS) + "/" + script, "",
                                         2000); // the end pass only when the script goes wrong
        run.environment["ORVEX_MESSAGE_BOX"] = "yes";
        run.environment["ORVEX_DESKTOP"] = "1280x1024";
        return run;
    }

    // The first start up to its picture at pass 600, ended by the signal: its exit status. The
    // picture is the wood played, the acorn taken and on the pointer ("held") or in the bar ("").
    int RunUntilPictureThenSignal(const std::string& script, int signal,
                                  const std::string& held) const {
        ProgramRun run = Run(script);
        run.environment["ORVEX_MESSAGE_BOX"] = std::nullopt; // a box would be a failure here
        run.environment["ORVEX_SCREENSHOT"] = "600:" + folder / "before_the_end.png";
        std::filesystem::remove(folder / "before_the_end.png");
        const int pid = StartProgram(run);
        if (pid < 0 || !WaitForFile(folder / "before_the_end.png")) {
            return -2;
        }
        ExpectPlaying(folder / "before_the_end.png", "z1-wood-glyphstone");
        EXPECT_EQ(StateBeside(folder / "before_the_end.png").held, held);
        ::kill(pid, signal);
        return WaitForProgram(pid, kHungRunSeconds);
    }

    // The second start: Play, Continue (pictured at pass 400), then the window closed and the
    // question answered Yes. True when the close asked the game's own question (pictured at pass
    // 520), as it does in full screen; in a window the box asks and the run ends at once.
    bool Continue() const {
        ProgramRun run = Run("second_start.txt");
        run.environment["ORVEX_SCREENSHOT"] =
            "400:" + folder / "continued.png" + ";520:" + folder / "asked.png";
        std::filesystem::remove(folder / "continued.png");
        std::filesystem::remove(folder / "asked.png");
        EXPECT_EQ(RunProgram(run), 0);
        const bool asked = std::filesystem::exists(folder / "asked.png");
        if (asked) {
            // The question alone over the continued wood.
            const OpenState question = StateBeside(folder / "asked.png");
            EXPECT_EQ(question.processes,
                      (std::vector<std::string>{"ModalProc menus/ask_quit_full.txt", "GameProc",
                                                "MenuProc"}))
                << question.text;
            EXPECT_THAT(question.location, HasSubstr("z1-wood-glyphstone")) << question.text;
        }
        return asked;
    }

    // The continued location is played (not the menu; a tip may be shown over it), with the
    // thing on the pointer.
    void ExpectContinuedInTheWood(const std::string& held) const {
        const OpenState continued = StateBeside(folder / "continued.png");
        EXPECT_TRUE(continued.HasProcess("GameProc")) << continued.text;
        EXPECT_EQ(continued.miniGame, "") << continued.text;
        EXPECT_THAT(continued.location, HasSubstr("z1-wood-glyphstone")) << continued.text;
        EXPECT_EQ(continued.held, held) << continued.text;
    }

    std::string PlayerFile(const std::string& name) const {
        return ReadFileBytes(profile + "/Saved Games/Vostrel Games/Orvex/" + name);
    }

    TempFolder folder;
    std::string profile;
};

// A run ended by a terminate signal, by a window close answered Yes (in full screen the game's
// own question asks, as for Alt+F4), by Alt+F4's question in full screen answered Yes or through
// the in-game menu and the main menu's Quit writes the save game with the acorn on the cursor,
// which no profile holds, and "settings.dat" with the window mode it had, which the next start
// takes. A first start runs in full screen; a window that can be closed needs a player who has
// played before (a "last.pla"). The reference picture is the continued location: the acorn gone
// from the ground and on the cursor.
TEST_F(ContinueSession, AfterASignalACloseOrTheQuitQuestionTheAcornStaysTaken) {
    struct Ending {
        const char* name;
        const char* script;
        int signal; // 0: the script ends the run
        bool windowed;
    };
    const Ending endings[] = {
        {"terminate signal", "terminate_in_location.txt", SIGTERM, false},
        {"window close answered Yes", "close_in_location.txt", 0, true},
        {"close in full screen answered Yes", "close_in_location.txt", 0, false},
        {"Alt+F4 answered Yes", "alt_f4_in_location.txt", 0, false},
        {"the menus' Quit", "first_start.txt", 0, false},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        profile = folder / ending.name;
        if (ending.signal != 0) {
            ASSERT_EQ(RunUntilPictureThenSignal(ending.script, ending.signal, "acorn"), 0);
        } else {
            ProgramRun run = Run(ending.script);
            if (ending.windowed) {
                folder.Write(std::string(ending.name) + "/Saved Games/Vostrel Games/Orvex/last.pla",
                             "0");
            }
            // Only the script's end: a run the question did not end outlives it.
            run.environment["ORVEX_END"] = "1000";
            ASSERT_EQ(RunProgram(run), 0);
        }
        EXPECT_THAT(PlayerFile("0.sav"), HasSubstr(kAcornTaken));
        EXPECT_THAT(PlayerFile("0.sav"), HasSubstr("(itemspr\r\nacorn\r\n )"));
        EXPECT_EQ(PlayerFile("settings.dat"),
                  ending.windowed ? "0\r\n1\r\n1\r\n" : "1\r\n1\r\n1\r\n");

        EXPECT_EQ(Continue(), !ending.windowed) << "the next start is in full screen";
        EXPECT_THAT(PlayerFile("0.pla"), HasSubstr(kAcornTaken));
        ExpectContinuedInTheWood("acorn");
        // The reference shows the wood played with no screen over it.
        ExpectPlaying(folder / "continued.png", "z1-wood-glyphstone");
        ExpectLooksLikeReference(folder / "continued.png", "continued.png");
    }
}

// A kill saves nothing more: the save game is the one written when the location loaded, older
// than the profile, which holds the acorn in the bar. Continue keeps what the profile held.
TEST_F(ContinueSession, AfterAKillContinueBringsBackWhatTheProfileHeld) {
    profile = folder / "profile";
    ASSERT_EQ(RunUntilPictureThenSignal("kill_in_location.txt", SIGKILL, ""), -1);
    ASSERT_THAT(PlayerFile("0.pla"), HasSubstr(kAcornTaken));
    ASSERT_THAT(PlayerFile("0.pla"), HasSubstr(kAcornInTheBar));
    ASSERT_THAT(PlayerFile("0.sav"), Not(HasSubstr(kAcornTaken)));

    Continue();
    for (const char* file : {"0.pla", "0.sav"}) {
        SCOPED_TRACE(file);
        EXPECT_THAT(PlayerFile(file), HasSubstr(kAcornTaken));
        EXPECT_THAT(PlayerFile(file), HasSubstr(kAcornInTheBar));
    }
}

// A save game that is refused or missing is told in a box (answered by the scripted run), and the
// game goes on at the start of the profile's last location with what the profile holds: the
// location with its HUD is on the screen, and the run's end writes a whole save game of it.
TEST_F(ContinueSession, WithoutASaveGameThatLoadsTheLastLocationStarts) {
    struct Case {
        const char* name;
        const char* save; // null: none
    };
    const Case cases[] = {
        {"damaged", "(levelPath\r\nlevels\\z1-wood-glyphstone.txt\r\n )\r\n(inventory\r\n"},
        {"missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile = folder / c.name;
        ASSERT_EQ(RunUntilPictureThenSignal("kill_in_location.txt", SIGKILL, ""), -1);
        const std::string save = std::string(c.name) + "/Saved Games/Vostrel Games/Orvex/0.sav";
        std::filesystem::remove(folder / save);
        if (c.save != nullptr) {
            folder.Write(save, c.save);
        }

        Continue();
        for (const char* file : {"0.pla", "0.sav"}) {
            SCOPED_TRACE(file);
            EXPECT_THAT(PlayerFile(file), HasSubstr(kAcornTaken));
            EXPECT_THAT(PlayerFile(file), HasSubstr(kAcornInTheBar));
        }
        EXPECT_THAT(PlayerFile("0.sav"), HasSubstr("(levelPath\r\nlevels\\z1-wood-glyphstone.txt"));
        ExpectContinuedInTheWood("");
        EXPECT_EQ(StateBeside(folder / "continued.png").boxes.size(), 1u) << "told in a box";
        if (!PicturesToHold("the HUD bar's line across the continued location")) {
            continue;
        }
        // The HUD bar's top line runs across the screen: the location is played, not the menu.
        const Picture continued = ReadPicture(folder / "continued.png");
        ASSERT_EQ(continued.width, 1024);
        constexpr int kHudLine = 688;
        int hudPixels = 0;
        for (int x = 0; x < continued.width; ++x) {
            const uint32_t pixel =
                continued.pixels[static_cast<std::size_t>(kHudLine * continued.width + x)];
            const int red = static_cast<int>((pixel >> 16) & 0xFF);
            const int green = static_cast<int>((pixel >> 8) & 0xFF);
            hudPixels += std::abs(red - 186) <= 24 && std::abs(green - 162) <= 24 ? 1 : 0;
        }
        EXPECT_EQ(hudPixels, continued.width);
    }
}

// A profile that is damaged is kept aside as it was, and the player is told at the start: what
// was wrong, what could be read of it and where the file kept aside lies.
TEST_F(ContinueSession, ADamagedProfileIsToldWithTheFileKeptAsideAndWhatWasKept) {
    profile = folder / "damaged";
    const std::string saves = "damaged/Saved Games/Vostrel Games/Orvex/";
    const std::string cut = "16838\r\nDee\r\n0\r\n0\r\n1\r\n1\r\n"
                            "(z1-wood-glyphstone:acorn_killed 1)\r\n(inventory\r\n";
    folder.Write(saves + "0.pla", cut);
    folder.Write(saves + "last.pla", "0");
    ProgramRun run = Run("second_start.txt");
    run.environment["ORVEX_MESSAGE_BOX"] = std::nullopt; // the box's words go to standard error
    run.environment["ORVEX_END"] = "150";
    run.errorOutput = folder / "stderr.txt";
    ASSERT_EQ(RunProgram(run), 0);
    const std::string told = ReadFileBytes(folder / "stderr.txt");
    EXPECT_THAT(told, HasSubstr("Profile: The profile \"Dee\" was damaged: the file is cut short; "
                                "slot 1 of the bar is missing;"));
    EXPECT_THAT(told, HasSubstr("\nYour energy could not be read.\n"));
    EXPECT_THAT(told, HasSubstr("\nWhat came after the cut could not be read.\n"));
    EXPECT_THAT(told, HasSubstr("\nThe rest is kept: 1 mark of progress, 0 things in the bar, 0 "
                                "map pieces and 0 points of energy.\nThe damaged file is kept as "
                                "0.pla.damaged in the player folder: " +
                                profile + "/Saved Games/Vostrel Games/Orvex\n"));
    EXPECT_EQ(PlayerFile("0.pla.damaged"), cut);
}

} // namespace
