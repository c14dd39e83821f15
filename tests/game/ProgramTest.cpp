// The real orvexgame, run headless on the demo game folder with scripted runs: what a player
// would see of it (its exit status, the files it writes, its pictures).

#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"
#include "world/PlayerFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How often a running program's report is read before the wait gives up: far beyond what a run
// takes to get there under sanitizers on a busy machine, only a guard against a test that hangs.
constexpr int kReportTries = 30000;

class ProgramTest : public testing::Test {
protected:
    // A run in the demo game folder with a profile folder of its own and a single-instance name
    // of its own.
    ProgramRun Run(const std::string& profileFolder) const {
        ProgramRun run;
        run.folder = DEMO_GAME_FOLDER;
        run.environment = {
            {"XDG_DATA_HOME", profileFolder},
            {"ORVEX_INSTANCE", "orvex-program-test-" + std::to_string(::getpid())},
            {"ORVEX_MESSAGE_BOX", "ok"},
            {"ORVEX_SEED", "1"},
            {"ORVEX_STEP_CLOCK", "1"},
        };
        run.holdSoundness = true;
        return run;
    }

    std::string SaveFolder(const std::string& profileFolder) const {
        return profileFolder + "/Saved Games/Vostrel Games/Orvex/";
    }

    static std::vector<std::string> FilesUnder(const std::string& path) {
        std::vector<std::string> names;
        if (fs::exists(path)) {
            for (const auto& entry : fs::recursive_directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    names.push_back(fs::relative(entry.path(), path).string());
                }
            }
        }
        return names;
    }

    TempFolder folder;
};

TEST_F(ProgramTest, AScriptedRunCanEndAfterTheFirstFrame) {
    ProgramRun run = Run(folder / "profile");
    run.environment["ORVEX_END"] = "first-frame";
    run.environment["ORVEX_SCREENSHOT"] = "1:" + folder / "first.png";
    EXPECT_EQ(RunProgram(run), 0);
    const Picture first = ReadPicture(folder / "first.png");
    EXPECT_EQ(first.width, 1024);
    EXPECT_EQ(first.height, 768);
    // The first frame is the splash over the main menu, before anything else is open.
    const OpenState shown = StateBeside(folder / "first.png");
    EXPECT_EQ(shown.processes,
              (std::vector<std::string>{"ModalProc menus/splash/splash1.txt", "MenuProc"}))
        << shown.text;
    // Nobody has played: the save folder is there, holding only the lock of the game that ran.
    EXPECT_TRUE(fs::is_directory(SaveFolder(folder / "profile")));
    EXPECT_THAT(FilesUnder(SaveFolder(folder / "profile")),
                ::testing::ElementsAre(kPlayerFolderLockName));
}

TEST_F(ProgramTest, TheSplashScreenLooksAsItsReferencePicture) {
    ProgramRun run = Run(folder / "profile");
    // One second and a bit: the splash has faded in and not yet out.
    run.environment["ORVEX_SCREENSHOT"] = "120:" + folder / "splash.png";
    run.environment["ORVEX_END"] = "130";
    ASSERT_EQ(RunProgram(run), 0);
    const OpenState splash = StateBeside(folder / "splash.png");
    EXPECT_EQ(splash.Top(), "ModalProc menus/splash/splash1.txt") << splash.text;
    ExpectLooksLikeReference(folder / "splash.png", "splash.png");
}

TEST_F(ProgramTest, ASecondCopyEndsAtOnceWithoutAWordOrAFile) {
    ProgramRun first = Run(folder / "first");
    const int firstPid = StartProgram(first);
    ASSERT_GT(firstPid, 0);
    // The first copy holds the name once it has made its save folder.
    ASSERT_TRUE(WaitForFile(SaveFolder(folder / "first")));

    ProgramRun second = Run(folder / "second");
    second.environment["ORVEX_MESSAGE_BOX"] = std::nullopt; // a box would be a failure here
    EXPECT_EQ(RunProgram(second), 0);
    EXPECT_FALSE(fs::exists(folder / "second"));

    ::kill(firstPid, SIGKILL);
    WaitForProgram(firstPid, kHungRunSeconds);
}

// Two games on one player folder, as from two machines sharing the home folder: the second, which
// the single-instance name does not stop, finds the folder in use, tells the player which one and
// ends; the first's files stay as they were, and the first plays on and writes them.
TEST_F(ProgramTest, ASecondGameOnAPlayerFolderInUseIsRefusedWithTheFolderNamed) {
    const std::string profile = folder / "profile";
    const std::string saves = SaveFolder(profile);
    ProgramRun first = Run(profile);
    first.environment["ORVEX_SCRIPT"] =
        std::string(ORVEX_TEST_SESSIONS) + "/terminate_in_location.txt";
    // The picture marks the pass after the acorn was taken, the profile and the save game
    // written; the first then waits in the location, writing nothing, for the signal.
    first.environment["ORVEX_SCREENSHOT"] = "600:" + folder / "taken.png";
    const int firstPid = StartProgram(first);
    ASSERT_GT(firstPid, 0);
    ASSERT_TRUE(WaitForFile(folder / "taken.png"));
    ExpectPlaying(folder / "taken.png", "z1-wood-glyphstone");
    EXPECT_EQ(StateBeside(folder / "taken.png").held, "acorn");
    std::map<std::string, std::string> before;
    for (const std::string& name : FilesUnder(saves)) {
        before[name] = ReadFileBytes(saves + name);
    }
    ASSERT_TRUE(before.count("0.pla") == 1 && before.count("0.sav") == 1);

    ProgramRun second = Run(profile);
    second.environment["ORVEX_INSTANCE"] =
        "orvex-program-test-second-" + std::to_string(::getpid());
    second.environment["ORVEX_SCRIPT"] = std::string(ORVEX_TEST_SESSIONS) + "/first_start.txt";
    second.environment["ORVEX_END"] = "2000"; // only when it is let in
    second.errorOutput = folder / "second.txt";
    EXPECT_EQ(RunProgram(second), 0);
    const std::string told = ReadFileBytes(folder / "second.txt");
    EXPECT_THAT(told, ::testing::HasSubstr("Player folder in use: "));
    EXPECT_THAT(told, ::testing::HasSubstr(saves.substr(0, saves.size() - 1)));
    // The player's files as they were; the lock's file only counts the game refused.
    for (const auto& [name, bytes] : before) {
        if (name != kPlayerFolderLockName) {
            EXPECT_EQ(ReadFileBytes(saves + name), bytes) << name;
        }
    }
    EXPECT_EQ(FilesUnder(saves).size(), before.size());

    // The first still holds its folder and ends as ever.
    ASSERT_EQ(::kill(firstPid, SIGTERM), 0);
    EXPECT_EQ(WaitForProgram(firstPid, kHungRunSeconds), 0);
    EXPECT_THAT(ReadFileBytes(saves + "0.pla"), ::testing::HasSubstr("acorn"));
}

// The lines of a running program's window report, once the line is among them (or its end).
std::vector<WindowReportLine> WaitForReportLine(const std::string& report, const std::string& what,
                                                int fromPass) {
    for (int tries = 0; tries < kReportTries; ++tries) {
        const std::vector<WindowReportLine> lines = ReadWindowReport(report);
        if (std::any_of(lines.begin(), lines.end(), [&](const WindowReportLine& line) {
                return line.what == what && line.pass >= fromPass;
            })) {
            return lines;
        }
        ::usleep(20 * 1000);
    }
    return ReadWindowReport(report);
}

// A run that draws no pixels makes no OpenGL context, so no driver is loaded: the dynamic
// loader's report of the files it loads names none, and the run ends as ever.
TEST_F(ProgramTest, ARunWithoutPixelsLoadsNoOpenGlDriver) {
    ProgramRun run = Run(folder / "profile");
    run.environment["ORVEX_NO_PIXELS"] = "1";
    run.environment["ORVEX_END"] = "3";
    run.environment["LD_DEBUG"] = "files";
    run.errorOutput = folder / "loaded.txt";
    EXPECT_EQ(RunProgram(run), 0);
    std::istringstream report(ReadFileBytes(folder / "loaded.txt"));
    std::vector<std::string> drivers;
    bool sdlLoaded = false;
    for (std::string line; std::getline(report, line);) {
        if (line.find("file=") == std::string::npos) {
            continue;
        }
        sdlLoaded = sdlLoaded || line.find("libSDL2") != std::string::npos;
        for (const char* driver :
             {"_dri.so", "libEGL_mesa", "libGLX_mesa", "libLLVM", "libgallium"}) {
            if (line.find(driver) != std::string::npos) {
                drivers.push_back(line);
            }
        }
    }
    ASSERT_TRUE(sdlLoaded) << "the loader's report is missing";
    EXPECT_THAT(drivers, ::testing::IsEmpty());
}

// A second game on a player folder in use, over a first game in full screen: its box takes the
// focus, which the first takes for the player leaving, and it minimises. Once the second has
// ended the first is back on the screen, in full screen, without the player's doing. Here the
// desktop-less display gives no box the focus: the first loses it by script as the second's box
// would take it, and the second starts once the first is minimised.
TEST_F(ProgramTest, AGameMinimisedUnderARefusedGamesBoxComesBackOnceThatGameHasEnded) {
    const std::string profile = folder / "profile";
    const std::string firstReport = folder / "first-window.txt";
    ProgramRun first = Run(profile);
    first.environment["ORVEX_SCRIPT"] =
        std::string(ORVEX_TEST_SESSIONS) + "/focus_lost_at_splash.txt";
    first.environment["ORVEX_WINDOW_STATE"] = firstReport;
    first.environment["ORVEX_NO_PIXELS"] = "1";
    const int firstPid = StartProgram(first);
    ASSERT_GT(firstPid, 0);
    std::vector<WindowReportLine> lines =
        WaitForReportLine(firstReport, "full-screen minimised", 0);
    const auto minimised =
        std::find_if(lines.begin(), lines.end(), [](const WindowReportLine& line) {
            return line.what == "full-screen minimised";
        });
    ASSERT_NE(minimised, lines.end()) << "the first game never minimised";
    const int minimisedAt = minimised->pass;
    EXPECT_EQ(lines.back().what, "full-screen minimised");

    ProgramRun second = Run(profile);
    second.environment["ORVEX_INSTANCE"] =
        "orvex-program-test-second-" + std::to_string(::getpid());
    second.environment["ORVEX_WINDOW_STATE"] = folder / "second-window.txt";
    second.environment["ORVEX_END"] = "2000"; // only when it is let in
    second.errorOutput = folder / "second.txt";
    EXPECT_EQ(RunProgram(second), 0);
    EXPECT_THAT(ReadFileBytes(folder / "second.txt"),
                ::testing::HasSubstr("Player folder in use: "));

    lines = WaitForReportLine(firstReport, "full-screen shown", minimisedAt);
    ASSERT_EQ(::kill(firstPid, SIGTERM), 0);
    EXPECT_EQ(WaitForProgram(firstPid, kHungRunSeconds), 0);
    EXPECT_EQ(WindowOffTheScreen(lines, minimisedAt).size(), 1u)
        << "the first game stayed off the screen";
    EXPECT_EQ(lines.back().what, "full-screen shown");
}

// Progress that cannot be written is told when it matters: once at the first failed write, again
// when the player goes back to the main menu with it unsaved, and at the game's end, before it is
// lost. The save game cannot be written where a folder stands in its place, whoever runs the game
// (permissions would not stop root).
TEST_F(ProgramTest, ProgressThatCannotBeSavedIsToldAtTheMainMenuAndAtTheEnd) {
    const std::string profile = folder / "profile";
    fs::create_directories(SaveFolder(profile) + "0.sav");
    ProgramRun run = Run(profile);
    run.environment["ORVEX_SCRIPT"] = std::string(ORVEX_TEST_SESSIONS) + "/first_start.txt";
    run.environment["ORVEX_END"] = "2000"; // only when the script goes wrong
    run.errorOutput = folder / "stderr.txt";
    ASSERT_EQ(RunProgram(run), 0);
    const std::string told = ReadFileBytes(folder / "stderr.txt");
    const std::string notWritten =
        "The save game 0.sav was not written: a folder of that name stands in its place.";
    const std::size_t first =
        told.find("Saving failed: Your progress could not be saved.\n" + notWritten);
    const std::size_t menu = told.find("It is kept only while the game runs", first);
    const std::size_t end = told.find("What was not saved is lost when the game ends", menu);
    EXPECT_NE(first, std::string::npos) << told;
    EXPECT_NE(menu, std::string::npos) << told;
    EXPECT_NE(end, std::string::npos) << told;
    // Each box names the file as the player knows it and why it was not written, and the player
    // folder once; never a temporary copy.
    const std::string saves = SaveFolder(profile);
    const std::string folderLine = "\nThe player folder: " + saves.substr(0, saves.size() - 1);
    for (const std::size_t at : {first, menu, end}) {
        const std::size_t box = told.rfind("Saving failed: ", at);
        ASSERT_NE(box, std::string::npos);
        const std::size_t boxEnd = told.find(folderLine, at);
        ASSERT_NE(boxEnd, std::string::npos) << told.substr(box);
        const std::string text = told.substr(box, boxEnd - box);
        EXPECT_NE(text.find(notWritten), std::string::npos) << text;
        EXPECT_EQ(text.find(".tmp"), std::string::npos) << text;
        EXPECT_EQ(text.find(saves), std::string::npos) << text;
    }
}

TEST_F(ProgramTest, AFatalErrorEndsWithAFailureStatus) {
    // A folder without the game's files, and a program with no game folder beside it:
    // "version.txt" is nowhere.
    fs::create_directories(folder / "alone");
    fs::copy_file(ORVEXGAME, folder / "alone/orvexgame");
    fs::permissions(folder / "alone/orvexgame", fs::perms::owner_exec, fs::perm_options::add);
    ProgramRun run = Run(folder / "profile");
    run.program = folder / "alone/orvexgame";
    run.folder = folder.Path();
    run.errorOutput = folder / "stderr.txt";
    EXPECT_EQ(RunProgram(run), 1);
    // The box was answered unseen and the log is not on yet: standard error still says why.
    EXPECT_THAT(ReadFileBytes(folder / "stderr.txt"),
                ::testing::ContainsRegex("(^|\n)Error: [^\n]*version\\.txt"));
}

TEST_F(ProgramTest, AFatalErrorIsToldOnStandardErrorAndInTheLog) {
    // A copy of the game folder with the log on and the stacking hint's screen misspelt; the
    // hint opens as the second acorn goes into the bar.
    const std::string game = folder / "game";
    fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
    const std::string screen = game + "/data/menus/tutorials/stack.txt";
    std::string text = ReadFileBytes(screen);
    const std::size_t objects = text.find("(Objects");
    ASSERT_NE(objects, std::string::npos);
    text.replace(objects, 8, "(Objetcs");
    std::ofstream(screen, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(game + "/config.txt", std::ios::app) << "(create_log 1)\n";

    ProgramRun run =
        ScriptedSession(game, folder / "profile", "orvex-program-test-fatal",
                        std::string(ORVEX_TEST_SESSIONS) + "/whole_new_profile.txt", "", 745);
    run.environment["ORVEX_MESSAGE_BOX"] = "ok";
    run.errorOutput = folder / "stderr.txt";
    EXPECT_EQ(RunProgram(run), 1);
    // The file as the data name it.
    const std::string told = "(^|\n)Error: [^\n]*menus[/\\\\]tutorials[/\\\\]stack\\.txt";
    EXPECT_THAT(ReadFileBytes(folder / "stderr.txt"), ::testing::ContainsRegex(told));
    EXPECT_THAT(ReadFileBytes(SaveFolder(folder / "profile") + "log.txt"),
                ::testing::ContainsRegex(told));
}

// A terminate signal (log-out, shutdown, kill) ends the game as a close request in the background
// would: the profile and the settings are saved and the program ends normally, with no question
// asked.
TEST_F(ProgramTest, ATerminateSignalInALocationSavesAndEndsNormally) {
    const std::string profile = folder / "profile";
    ProgramRun run = Run(profile);
    run.environment["ORVEX_SCRIPT"] =
        std::string(ORVEX_TEST_SESSIONS) + "/terminate_in_location.txt";
    // The picture marks the pass after the acorn was taken; the program then waits in the
    // location for the signal.
    run.environment["ORVEX_SCREENSHOT"] = "600:" + folder / "taken.png";
    run.environment["ORVEX_MESSAGE_BOX"] = std::nullopt; // a box would be a failure here
    const int pid = StartProgram(run);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForFile(folder / "taken.png"));
    ExpectPlaying(folder / "taken.png", "z1-wood-glyphstone");
    EXPECT_EQ(StateBeside(folder / "taken.png").held, "acorn");
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitForProgram(pid, kHungRunSeconds), 0);

    const std::string saves = SaveFolder(profile);
    EXPECT_THAT(FilesUnder(saves),
                ::testing::UnorderedElementsAre("0.pla", "0.sav", "last.pla", "settings.dat",
                                                kPlayerFolderLockName));
    EXPECT_THAT(ReadFileBytes(saves + "0.pla"), ::testing::HasSubstr("acorn"));
}

// The whole first session and the one that continues it, through the in-game layers' event
// handling (the splash ends on 'KILL', the in-game menu opens on 'MENU' and leaves on 'QUIT').
// The reference pictures were looked at: the main menu greeting "ann", the location with the
// acorn on the ground, and the location continued, the acorn gone from the ground and back on the
// cursor.
TEST_F(ProgramTest, ASecondStartContinuesTheFirstSession) {
    const std::string profile = folder / "profile";
    const std::string sessions = ORVEX_TEST_SESSIONS;
    ProgramRun first = Run(profile);
    first.environment["ORVEX_SCRIPT"] = sessions + "/first_start.txt";
    first.environment["ORVEX_SCREENSHOT"] =
        "300:" + folder / "main_menu.png" + ";500:" + folder / "location.png";
    first.environment["ORVEX_END"] = "2000"; // only when the script goes wrong
    first.environment["ORVEX_SOUNDS"] = folder / "sounds.txt";
    ASSERT_EQ(RunProgram(first), 0);
    // What a player hears: the menu's music, the location's once Play is clicked, the acorn's
    // pick-up sound, and the menu's music again on the way back.
    const std::string sounds = ReadFileBytes(folder / "sounds.txt");
    EXPECT_THAT(sounds, ::testing::ContainsRegex("^33 music snd/music/main_menu.ogg\n"));
    EXPECT_THAT(sounds, ::testing::ContainsRegex("\n3[2-9][0-9] music snd.music.wood.ogg\n"));
    EXPECT_THAT(sounds, ::testing::ContainsRegex("\n5[2-9][0-9] sound pickup\n"));
    EXPECT_THAT(sounds, ::testing::ContainsRegex("\n6[0-9][0-9] music snd/music/main_menu.ogg\n"));
    const std::string saves = SaveFolder(profile);
    EXPECT_THAT(FilesUnder(saves),
                ::testing::UnorderedElementsAre("0.pla", "0.sav", "last.pla", "settings.dat",
                                                kPlayerFolderLockName));
    EXPECT_EQ(ReadFileBytes(saves + "last.pla"), "0");
    // The name field takes letters as typed, without Shift.
    EXPECT_THAT(ReadFileBytes(saves + "0.pla"), ::testing::HasSubstr("ann"));
    EXPECT_THAT(ReadFileBytes(saves + "0.pla"), ::testing::HasSubstr("acorn"));
    EXPECT_THAT(ReadFileBytes(saves + "0.sav"), ::testing::HasSubstr("z1-wood-glyphstone"));

    ProgramRun second = Run(profile);
    second.environment["ORVEX_SCRIPT"] = sessions + "/second_start.txt";
    second.environment["ORVEX_SCREENSHOT"] = "400:" + folder / "continued.png";
    second.environment["ORVEX_MESSAGE_BOX"] = "yes";
    second.environment["ORVEX_END"] = "2000";
    ASSERT_EQ(RunProgram(second), 0);

    // The menu, the location with the acorn still on the ground, then continued with the acorn
    // on the pointer.
    const OpenState menu = StateBeside(folder / "main_menu.png");
    EXPECT_THAT(menu.Top(), ::testing::StartsWith("MenuProc")) << menu.text;
    EXPECT_THAT(menu.menu, ::testing::HasSubstr("main_menu")) << menu.text;
    for (const char* picture : {"location.png", "continued.png"}) {
        SCOPED_TRACE(picture);
        const OpenState location = StateBeside(folder / picture);
        EXPECT_THAT(location.Top(), ::testing::StartsWith("GameProc")) << location.text;
        EXPECT_THAT(location.location, ::testing::HasSubstr("z1-wood-glyphstone"))
            << location.text;
    }
    EXPECT_EQ(StateBeside(folder / "location.png").held, "");
    EXPECT_EQ(StateBeside(folder / "continued.png").held, "acorn");
    for (const char* picture : {"main_menu.png", "location.png", "continued.png"}) {
        ExpectLooksLikeReference(folder / picture, picture);
    }
    if (!PicturesToHold("the HUD bar's line and the acorn gone from the ground")) {
        return;
    }
    // The HUD bar lies over the location: its top line runs whole across the screen, also over
    // the squares of the things to find (whose transparent corners must not cut it).
    const Picture location = ReadPicture(folder / "location.png");
    ASSERT_EQ(location.width, 1024);
    constexpr int kHudLine = 688;
    for (int x = 0; x < location.width; ++x) {
        const uint32_t pixel =
            location.pixels[static_cast<std::size_t>(kHudLine * location.width + x)];
        const int red = static_cast<int>((pixel >> 16) & 0xFF);
        const int green = static_cast<int>((pixel >> 8) & 0xFF);
        ASSERT_NEAR(red, 186, 24) << "x " << x;
        ASSERT_NEAR(green, 162, 24) << "x " << x;
    }
    // The acorn was taken in the first session: the continued location differs from the first
    // picture of it exactly there.
    const PictureDifference change = ComparePictures(ReadPicture(folder / "location.png"),
                                                     ReadPicture(folder / "continued.png"));
    EXPECT_GT(change.shareOfDifferentPixels, 0.0);
}

// A sitting of 21 location changes back and forth between the wood and the barrow, then back to
// the main menu: 80 passes after the click that asks for it, the menu's buttons have flown in as
// far as after one location (the reference picture: "Welcome, ann", Play, Choose a location,
// Profiles, Options and Help in place, Credits still arriving), not one pass later for each
// location played; and the game was saved in the wood, where the changes ended.
TEST_F(ProgramTest, AfterManyLocationChangesTheMainMenuIsBackAtOnce) {
    const std::string profile = folder / "profile";
    ProgramRun run = Run(profile);
    run.environment["ORVEX_SCRIPT"] = std::string(ORVEX_TEST_SESSIONS) + "/long_sitting.txt";
    // The main menu is asked for at pass 1420.
    run.environment["ORVEX_SCREENSHOT"] = "1500:" + folder / "menu_after_sitting.png";
    run.environment["ORVEX_END"] = "1510";
    ASSERT_EQ(RunProgram(run), 0);
    EXPECT_THAT(ReadFileBytes(SaveFolder(profile) + "0.sav"),
                ::testing::HasSubstr("z1-wood-glyphstone"));
    const OpenState menu = StateBeside(folder / "menu_after_sitting.png");
    EXPECT_THAT(menu.Top(), ::testing::StartsWith("MenuProc")) << menu.text;
    EXPECT_THAT(menu.menu, ::testing::HasSubstr("main_menu")) << menu.text;
    ExpectLooksLikeReference(folder / "menu_after_sitting.png", "menu_after_sitting.png");
}

} // namespace
