// The screen on top has the input and goes when it is done, in the real program on the demo
// data: the notice of "Save the game" goes once the game is written and play goes on; the map
// table's game is left as the other games are; Help that cannot open the document tells the
// player where it is, over the window still there; Enter on the main menu's Options panel
// belongs to the panel.

#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;

// The in-game options on top.
constexpr const char* kOptions = "ModalProc menus/ingame_options_menu.txt";

class ScreensOnTopSession : public testing::Test {
protected:
    // Starts from the player files a stage of the whole game left.
    void StartFrom(const std::string& stage) {
        fs::copy(fs::path(ORVEX_TEST_WHOLE) / stage / "profile", folder / "profile",
                 fs::copy_options::recursive);
    }

    // The session script with pictures (pass, name) taken into the test's folder, ending at the
    // pass, with the environment added.
    int Run(const std::string& script, const std::vector<std::pair<int, std::string>>& pictures,
            int end, const std::map<std::string, std::optional<std::string>>& added = {}) const {
        std::string screenshots;
        for (const auto& [pass, name] : pictures) {
            screenshots += (screenshots.empty() ? "" : ";") + std::to_string(pass) + ":" +
                           std::string(folder / name);
        }
        ProgramRun run =
            ScriptedSession(DEMO_GAME_FOLDER, folder / "profile", "orvex-screens-on-top",
                            std::string(ORVEX_TEST_SESSIONS) + "/" + script, screenshots, end);
        for (const auto& [name, value] : added) {
            run.environment[name] = value;
        }
        return RunProgram(run);
    }

    // What was open when the picture was taken, in every build.
    OpenState State(const std::string& picture) const {
        OpenState state = StateBeside(folder / picture);
        EXPECT_TRUE(state.read) << picture;
        return state;
    }

    // How far two of the pictures taken lie apart in the region.
    PictureDifference Apart(const std::string& a, const std::string& b, int x, int y, int width,
                            int height) const {
        return ComparePictures(CropPicture(ReadPicture(folder / a), x, y, width, height),
                               CropPicture(ReadPicture(folder / b), x, y, width, height));
    }

    void ExpectAlike(const std::string& a, const std::string& b, int x = 0, int y = 0,
                     int width = 1024, int height = 768) const {
        if (!PicturesToHold(a + " alike " + b)) {
            return;
        }
        ExpectWithinTolerance(Apart(a, b, x, y, width, height), a + " and " + b);
    }

    void ExpectFarApart(const std::string& a, const std::string& b, int x = 0, int y = 0,
                        int width = 1024, int height = 768) const {
        if (!PicturesToHold(a + " unlike " + b)) {
            return;
        }
        const PictureDifference difference = Apart(a, b, x, y, width, height);
        ASSERT_TRUE(difference.sameSize) << a << " and " << b;
        EXPECT_GT(difference.shareOfDifferentPixels, 0.1) << a << " and " << b;
    }

    std::string Saved(const std::string& name) const {
        return folder / ("profile/Saved Games/Vostrel Games/Orvex/" + name);
    }

    TempFolder folder;
};

// "Save the game" writes the quick save game; its notice then goes with the options, and the
// barrow comes back as it was before the menu where the notice showed, at the bottom. The menu
// button answers again: the options open anew.
TEST_F(ScreensOnTopSession, SaveTheGameWritesAndPlayGoesOn) {
    StartFrom("barrow_out");
    ASSERT_EQ(
        Run("save_in_options.txt",
            {{490, "before.png"}, {560, "options.png"}, {760, "saved.png"}, {860, "again.png"}},
            870),
        0);
    EXPECT_TRUE(fs::exists(Saved("0_quick.sav")));
    // The options over the barrow, then nothing over it once saved, then the options anew.
    const OpenState before = State("before.png");
    EXPECT_EQ(before.Top(), "GameProc") << before.text;
    EXPECT_THAT(before.location, HasSubstr("z1-barrow-out")) << before.text;
    EXPECT_EQ(State("options.png").Top(), kOptions);
    const OpenState saved = State("saved.png");
    EXPECT_EQ(saved.Top(), "GameProc") << saved.text;
    EXPECT_THAT(saved.location, HasSubstr("z1-barrow-out"));
    EXPECT_EQ(State("again.png").Top(), kOptions);
    ExpectFarApart("before.png", "options.png");
    ExpectAlike("before.png", "saved.png", 384, 630, 256, 90);
    ExpectAlike("options.png", "again.png", 256, 160, 512, 360);
}

// The map table's game, opened from the world map with all ten pieces, is left by Escape, by a
// press off the table and by the back arrow beside it: each time the map is back as it was.
TEST_F(ScreensOnTopSession, TheMapTableIsLeftEveryWay) {
    StartFrom("workshop");
    ASSERT_EQ(Run("map_table_ways_out.txt",
                  {{690, "map.png"},
                   {860, "table_1.png"},
                   {1240, "left_1.png"},
                   {1410, "table_2.png"},
                   {1790, "left_2.png"},
                   {1960, "table_3.png"},
                   {2340, "left_3.png"}},
                  2350),
              0);
    const OpenState map = State("map.png");
    EXPECT_EQ(map.Top(), "GameProc") << map.text;
    EXPECT_THAT(map.location, HasSubstr("wood_map")) << map.text;
    for (const char* way : {"1", "2", "3"}) {
        SCOPED_TRACE(way);
        const OpenState table = State(std::string("table_") + way + ".png");
        EXPECT_EQ(table.Top(), "GameModalProc") << table.text;
        EXPECT_THAT(table.miniGame, HasSubstr("minigame4")) << table.text;
        // Left: the map played again as it was, no game over it.
        const OpenState left = State(std::string("left_") + way + ".png");
        EXPECT_EQ(left.processes, map.processes) << left.text;
        EXPECT_EQ(left.miniGame, "") << left.text;
        EXPECT_THAT(left.location, HasSubstr("wood_map")) << left.text;
        ExpectFarApart("map.png", std::string("table_") + way + ".png");
        ExpectAlike("map.png", std::string("left_") + way + ".png");
    }
}

// Help on a desktop without a program to open the document: the window stays on the screen,
// never minimised, as the window report tells (the notice is drawn over the main menu, with the
// help file's place), and its OK brings the menu back.
TEST_F(ScreensOnTopSession, HelpThatCannotOpenTellsWhereTheFileIs) {
    const TempFolder noPrograms;
    const std::string report = folder / "window.txt";
    ASSERT_EQ(Run("help_without_opener.txt",
                  {{390, "menu.png"}, {500, "told.png"}, {700, "closed.png"}}, 710,
                  {{"PATH", noPrograms.Path()}, {"ORVEX_WINDOW_STATE", report}}),
              0);
    const std::vector<WindowReportLine> states = ReadWindowReport(report);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(WindowOffTheScreen(states, 1), std::vector<std::string>{});
    // The notice over the menu tells the help file's place; its OK leaves the menu alone.
    const OpenState told = State("told.png");
    EXPECT_EQ(told.Top(), "ModalProc menus/message1.txt") << told.text;
    EXPECT_EQ(told.texts.at("mui"), "str.helpnotopened") << told.text;
    EXPECT_THAT(told.texts.at("mui.2"), ::testing::EndsWith("/help/help.htm")) << told.text;
    EXPECT_TRUE(told.windowShown && !told.minimised) << told.text;
    const OpenState closed = State("closed.png");
    EXPECT_EQ(closed.processes, State("menu.png").processes) << closed.text;
    EXPECT_EQ(closed.menu, "menus/main_menu.txt") << closed.text;
    EXPECT_TRUE(closed.windowShown && !closed.minimised) << closed.text;
    ExpectFarApart("menu.png", "told.png", 256, 300, 512, 80);
    ExpectAlike("menu.png", "closed.png", 256, 300, 512, 80);
}

// Enter on the Options panel closes the panel and presses nothing beneath it: the main menu is
// back, and no game was started (none was saved).
TEST_F(ScreensOnTopSession, EnterOnTheOptionsPanelBelongsToThePanel) {
    ASSERT_EQ(Run("enter_in_options.txt",
                  {{390, "menu.png"}, {480, "panel.png"}, {600, "after.png"}}, 610),
              0);
    const OpenState menu = State("menu.png");
    EXPECT_EQ(menu.processes, std::vector<std::string>{"MenuProc"}) << menu.text;
    EXPECT_EQ(menu.menu, "menus/main_menu.txt") << menu.text;
    EXPECT_EQ(State("panel.png").menu, "menus/options.txt");
    const OpenState after = State("after.png");
    EXPECT_EQ(after.menu, "menus/main_menu.txt") << after.text;
    EXPECT_EQ(after.Top(), "MenuProc") << after.text;
    // The panel's half, below the moving clouds.
    ExpectFarApart("menu.png", "panel.png", 512, 230, 512, 420);
    ExpectAlike("menu.png", "after.png", 512, 230, 512, 420);
    EXPECT_FALSE(fs::exists(Saved("0.sav")));
}

} // namespace
