// The keys a desktop handles on its own, in the real program on the demo data: Alt+F4, which the
// desktops turn into a close request, and Alt+Enter, whose keys may fall into different steps;
// and a box of the game's own, which takes the focus as the desktop's boxes do.

#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class DesktopKeysSession : public testing::Test {
protected:
    // A first start (in full screen) of the session script, with pictures (pass, name) taken
    // into the test's folder, ending at the pass.
    int Run(const std::string& script, const std::vector<std::pair<int, std::string>>& pictures,
            int end, const std::map<std::string, std::optional<std::string>>& added = {}) const {
        std::string screenshots;
        for (const auto& [pass, name] : pictures) {
            screenshots += (screenshots.empty() ? "" : ";") + std::to_string(pass) + ":" +
                           std::string(folder / name);
        }
        ProgramRun run = ScriptedSession(DEMO_GAME_FOLDER, folder / "profile",
                                         "orvex-desktop-keys",
                                         std::string(ORVEX_TEST_SESSIONS) + "/" + script,
                                         screenshots, end);
        run.environment["ORVEX_DESKTOP"] = "1280x1024"; // room for a window
        for (const auto& [name, value] : added) {
            run.environment[name] = value;
        }
        return RunProgram(run);
    }

    Picture Taken(const std::string& name) const { return ReadPicture(folder / name); }

    std::string Saved(const std::string& name) const {
        return folder / ("profile/Saved Games/Vostrel Games/Orvex/" + name);
    }

    TempFolder folder;
};

// The pixels of the top left corner, a pointer's size and more, that differ far between the two
// pictures.
int CornerPixelsApart(const Picture& a, const Picture& b) {
    constexpr int kCorner = 64;
    const PictureDifference corners = ComparePictures(CropPicture(a, 0, 0, kCorner, kCorner),
                                                      CropPicture(b, 0, 0, kCorner, kCorner));
    if (!corners.sameSize) {
        return -1;
    }
    return static_cast<int>(std::lround(corners.shareOfDifferentPixels * kCorner * kCorner));
}

// Thirteen presses of Alt+Enter in the location, each of them a switch: the pointer sent to the
// top left corner after each press stands at the corner in a window and a pointer's size inside
// it in full screen, so the pictures after two presses in a row differ there and those two
// presses apart do not. The presses include Alt let go in the pass that brings Enter down, a step
// after Alt went down. Thirteen switches from the first start's full screen leave a window, as
// "settings.dat" records.
TEST_F(DesktopKeysSession, EveryAltEnterSwitches) {
    constexpr int kPresses = 13;
    std::vector<std::pair<int, std::string>> pictures;
    for (int press = 0; press < kPresses; ++press) {
        pictures.emplace_back(680 + 100 * press, std::to_string(press) + ".png");
    }
    ASSERT_EQ(Run("alt_enter_in_location.txt", pictures, 1900), 0);
    for (int press = 0; press < kPresses; ++press) {
        SCOPED_TRACE(press);
        const OpenState state = StateBeside(folder / (std::to_string(press) + ".png"));
        // The first start's full screen, switched by each press before the picture.
        EXPECT_EQ(state.fullScreen, press % 2 == 1) << state.text;
        EXPECT_THAT(state.Top(), ::testing::StartsWith("GameProc")) << state.text;
    }
    const bool drawn = PicturesToHold("the pointer's corner after each press");
    for (int press = 1; press < kPresses && drawn; ++press) {
        SCOPED_TRACE(press);
        const Picture after = Taken(std::to_string(press) + ".png");
        EXPECT_GT(CornerPixelsApart(Taken(std::to_string(press - 1) + ".png"), after), 40);
        if (press >= 2) {
            EXPECT_EQ(CornerPixelsApart(Taken(std::to_string(press - 2) + ".png"), after), 0);
        }
    }
    EXPECT_EQ(ReadFileBytes(Saved("settings.dat")), "0\r\n1\r\n1\r\n");
}

// Before any profile is read the settings already hold the mode the game started in, so the
// first Alt+Enter of a first start leaves full screen for a window and records it.
TEST_F(DesktopKeysSession, TheFirstAltEnterBeforeAProfileSwitches) {
    ASSERT_EQ(Run("alt_enter_before_a_profile.txt", {}, 220), 0);
    EXPECT_EQ(ReadFileBytes(Saved("settings.dat")), "0\r\n1\r\n1\r\n");
}

// Alt+Enter is the display switch and nothing else, on the screens whose default button takes
// Enter alone: on the main menu (Play), the "Continue where you left off?" question (Continue)
// and the in-game options (Resume) it switches the first start's full screen to a window, as
// "settings.dat" records, and the screen stays: the picture after the press looks like the one
// before it, or, for the moving main menu, like the reference picture of the main menu at that
// pass.
TEST_F(DesktopKeysSession, AltEnterOnAScreenOnlySwitches) {
    struct Case {
        const char* screen;
        const char* script;
        int before; // the pass of the picture before the press; 0: the reference picture
        int after;
        const char* reference;
    };
    const Case cases[] = {
        {"the main menu", "alt_enter_on_main_menu.txt", 0, 300, "main_menu.png"},
        {"the Continue question", "alt_enter_on_continue_question.txt", 836, 900, nullptr},
        {"the in-game options", "alt_enter_in_options.txt", 636, 700, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        std::filesystem::remove_all(folder / "profile");
        std::vector<std::pair<int, std::string>> pictures{{c.after, "after.png"}};
        if (c.before != 0) {
            pictures.emplace_back(c.before, "before.png");
        }
        ASSERT_EQ(Run(c.script, pictures, c.after + 5), 0);
        EXPECT_EQ(ReadFileBytes(Saved("settings.dat")), "0\r\n1\r\n1\r\n");
        const OpenState after = StateBeside(folder / "after.png");
        EXPECT_FALSE(after.fullScreen) << after.text;
        if (c.reference != nullptr) {
            EXPECT_THAT(after.Top(), ::testing::StartsWith("MenuProc")) << after.text;
            EXPECT_THAT(after.menu, ::testing::HasSubstr("main_menu")) << after.text;
            ExpectLooksLikeReference(folder / "after.png", c.reference);
            continue;
        }
        // The same screens open before and after.
        const OpenState before = StateBeside(folder / "before.png");
        EXPECT_TRUE(before.fullScreen) << before.text;
        EXPECT_EQ(before.processes, after.processes) << before.text << after.text;
        EXPECT_EQ(before.layers, after.layers) << before.text << after.text;
        if (!PicturesToHold("the screen before and after the press")) {
            continue;
        }
        ExpectWithinTolerance(ComparePictures(Taken("before.png"), Taken("after.png")));
    }
}

// A desktop that passes Alt+F4 on and sends its close request as well, and a second request
// while the question is on the screen: the full-screen question is asked once (the reference
// picture: "Do you really want to quit?" with Yes and No over the darkened location), and its No
// leaves the location, with no second question behind it, and ends nothing.
TEST_F(DesktopKeysSession, AltF4AndTheDesktopsCloseRequestAskOnce) {
    ASSERT_EQ(Run("close_and_alt_f4_in_full_screen.txt",
                  {{680, "asked.png"}, {780, "answered.png"}}, 800),
              0);
    // One question asked, none left after No.
    const OpenState asked = StateBeside(folder / "asked.png");
    EXPECT_EQ(asked.Top(), "ModalProc menus/ask_quit_full.txt") << asked.text;
    EXPECT_THAT(asked.location, ::testing::HasSubstr("z1-wood-glyphstone")) << asked.text;
    EXPECT_EQ(std::count_if(asked.processes.begin(), asked.processes.end(),
                            [](const std::string& process) {
                                return process.starts_with("ModalProc");
                            }),
              1)
        << asked.text;
    const OpenState afterNo = StateBeside(folder / "answered.png");
    EXPECT_EQ(afterNo.Top(), "GameProc") << afterNo.text;
    ExpectLooksLikeReference(folder / "asked.png", "quit_question_full.png");
    if (PicturesToHold("the location after No against the question")) {
        const PictureDifference answered =
            ComparePictures(Taken("asked.png"), Taken("answered.png"));
        ASSERT_TRUE(answered.sameSize);
        EXPECT_GT(answered.shareOfDifferentPixels, 0.1);
    }
    EXPECT_FALSE(std::filesystem::exists(Saved("settings.dat"))) << "No writes nothing";
}

// A new profile made in full screen (as the settings of an earlier run ask) on a player folder
// where "last.pla" cannot be written: the write fails and the game says so in a box, which takes
// the focus as a desktop's box does. Once it is answered the game is still in full screen, shown
// and never minimised; it draws (the main menu), and its Play answers a click: the location is
// entered and its save game written.
TEST_F(DesktopKeysSession, ABoxOverTheFullScreenLeavesTheGameOnTheScreen) {
    std::filesystem::create_directories(Saved("last.pla")); // no file: no write goes there
    std::ofstream(Saved("settings.dat"), std::ios::binary) << "1\r\n1\r\n1\r\n";
    const std::string report = folder / "window.txt";
    ASSERT_EQ(Run("box_in_full_screen.txt", {{300, "menu.png"}, {420, "location.png"}}, 430,
                  {{"ORVEX_MESSAGE_BOX", "ok"}, {"ORVEX_WINDOW_STATE", report}}),
              0);
    const std::vector<WindowReportLine> lines = ReadWindowReport(report);
    const auto box = std::find_if(lines.begin(), lines.end(), [](const WindowReportLine& line) {
        return line.what == "box Saving failed";
    });
    ASSERT_NE(box, lines.end()) << "no box was shown";
    ASSERT_NE(box, lines.begin());
    EXPECT_EQ(std::prev(box)->what, "full-screen shown");
    EXPECT_EQ(WindowOffTheScreen(lines, box->pass), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(Saved("0.sav"))) << "Play did not answer";
    // The main menu alone after the box, and then the location played.
    const OpenState menu = StateBeside(folder / "menu.png");
    EXPECT_EQ(menu.processes, std::vector<std::string>{"MenuProc"}) << menu.text;
    EXPECT_EQ(menu.menu, "menus/main_menu.txt") << menu.text;
    ExpectPlaying(folder / "location.png", "z1-wood-glyphstone");
    ExpectLooksLikeReference(folder / "menu.png", "main_menu.png");
    if (PicturesToHold("the location drawn over the menu's picture")) {
        const PictureDifference played = ComparePictures(Taken("menu.png"), Taken("location.png"));
        ASSERT_TRUE(played.sameSize);
        EXPECT_GT(played.shareOfDifferentPixels, 0.1);
    }
}

// On the main menu the full-screen question of Alt+F4 lies over the menu whole, as the one of
// the menu's Quit does: none of the menu's labels shows through its panel. Looked at: "Do you
// really want to quit?" with Yes and No on the whole panel, the menu's labels beside it. No
// writes nothing.
TEST_F(DesktopKeysSession, AltF4OnTheMainMenuAsksOverTheMenu) {
    ASSERT_EQ(Run("alt_f4_on_main_menu.txt", {{480, "asked.png"}}, 560), 0);
    const OpenState asked = StateBeside(folder / "asked.png");
    EXPECT_EQ(asked.processes,
              (std::vector<std::string>{"ModalProc menus/ask_quit_full.txt", "MenuProc"}))
        << asked.text;
    EXPECT_EQ(asked.menu, "menus/main_menu.txt") << asked.text;
    ExpectLooksLikeReference(folder / "asked.png", "quit_question_main_menu.png");
    EXPECT_FALSE(std::filesystem::exists(Saved("settings.dat"))) << "No writes nothing";
}

// Alt+F4, or the desktop's close request, in the step of a click on the No of "Do you want to
// delete this profile?" asks the full-screen quit question in that question's own layer, over
// it. While it is up it stands over the menu, as it does over the plain menu: the delete
// question it took the layer from, which covered the menu with its own picture of it, no longer
// does, and what it covered is drawn (a screen that never drew beneath it once it lost its layer
// left the quit question on black). Looked at: the question on its panel over the profile list.
// The quit question's No ends the two: the profile list is back as it was before its delete
// button (its rows, clear of the pointer), and a click where the quit question's Yes stood
// answers no question left on the screen, so the profile is still there and the game goes on. A
// question beneath that waited on for an answer would keep the quit question up and take that
// Yes as its own.
TEST_F(DesktopKeysSession, TheQuitQuestionOverAQuestionOnTheMenuEndsBothWithNo) {
    for (const char* script : {"alt_f4_on_delete_question.txt", "close_on_delete_question.txt"}) {
        SCOPED_TRACE(script);
        std::filesystem::remove_all(folder / "profile");
        ASSERT_EQ(Run(script, {{470, "list.png"}, {660, "asked.png"}, {760, "answered.png"}}, 860),
                  0);
        EXPECT_TRUE(std::filesystem::exists(Saved("0.pla"))) << "the profile was deleted";
        EXPECT_FALSE(std::filesystem::exists(Saved("settings.dat"))) << "the game quit";
        // The quit question asked over the delete question, in that question's layer (the
        // delete question's screen lost it), over the menu's profile list; its No then ends
        // the two: the profile list alone again, as before its delete button.
        const OpenState list = StateBeside(folder / "list.png");
        const OpenState asked = StateBeside(folder / "asked.png");
        const OpenState answered = StateBeside(folder / "answered.png");
        EXPECT_EQ(list.processes, std::vector<std::string>{"MenuProc"}) << list.text;
        EXPECT_EQ(asked.processes,
                  (std::vector<std::string>{"ModalProc menus/ask_quit_full.txt", "ModalProc",
                                            "MenuProc"}))
            << "no quit question over the delete question\n"
            << asked.text;
        EXPECT_EQ(asked.menu, list.menu) << asked.text;
        EXPECT_EQ(asked.layers,
                  (std::map<std::string, std::string>{{"mui", "menus/ask_quit_full.txt"}}))
            << asked.text;
        EXPECT_EQ(answered.processes, list.processes) << answered.text;
        EXPECT_EQ(answered.menu, list.menu) << answered.text;
        ExpectLooksLikeReference(folder / "asked.png", "quit_question_delete_question.png");
        if (!PicturesToHold("the profile list's rows under the question and after No")) {
            continue;
        }
        // Beside the question's panel, above where the pointer stood, the profile list is drawn
        // as it stood before the delete question.
        constexpr int kBesideWidth = 200;
        constexpr int kBesideHeight = 300;
        const auto beside = [&](const std::string& name) {
            return CropPicture(Taken(name), 0, 0, kBesideWidth, kBesideHeight);
        };
        ExpectWithinTolerance(ComparePictures(beside("list.png"), beside("asked.png")),
                              "the menu beside the quit question");
        constexpr int kRowsX = 230;
        constexpr int kRowsY = 280;
        constexpr int kRowsWidth = 330;
        constexpr int kRowsHeight = 250;
        const auto rows = [&](const std::string& name) {
            return CropPicture(Taken(name), kRowsX, kRowsY, kRowsWidth, kRowsHeight);
        };
        const PictureDifference covered = ComparePictures(rows("list.png"), rows("asked.png"));
        ASSERT_TRUE(covered.sameSize);
        EXPECT_GT(covered.shareOfDifferentPixels, 0.1) << "no quit question was asked";
        ExpectWithinTolerance(ComparePictures(rows("list.png"), rows("answered.png")),
                              "the profile list after No");
    }
}

} // namespace
