// The real program on a real desktop, where the tree has one: an X server of the test's own
// (Xvfb) with a window manager (openbox), the desktop's own boxes, and the player's keys played
// by xdotool. What the window report stands for on a display without a desktop is held here as
// a player meets it: a second game's box over a first game in full screen, Alt+Enter on the
// desktop's question "Exit to the desktop?", and a box that names the longest player folder.

#include "game/ApplicationInit.h"
#include "platform/os/FolderLock.h"
#include "tests/game/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "world/PlayerFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How often a condition is looked at before the wait gives up, 20 ms apart: far beyond what the
// programs take to get there under sanitizers on a busy machine, only a guard against a hang.
constexpr int kTries = 30000;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (::access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Starts the program with its arguments; its process id.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& display = "") {
    const pid_t child = ::fork();
    if (child == 0) {
        if (!display.empty()) {
            ::setenv("DISPLAY", display.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Whether the program has ended (it is then reaped).
bool Ended(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

bool WaitUntil(const std::function<bool()>& condition) {
    for (int tries = 0; tries < kTries; ++tries) {
        if (condition()) {
            return true;
        }
        ::usleep(20 * 1000);
    }
    return condition();
}

class RealDesktop : public testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("openbox") || !OnPath("xdotool")) {
            GTEST_SKIP() << "no Xvfb, openbox and xdotool here: the window report stands for "
                            "the desktop (ProgramTest, AltEnterSession)";
        }
        // The server names the display it took.
        int number[2];
        ASSERT_EQ(::pipe(number), 0);
        server = Spawn({"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0",
                        "1280x1024x24", "-nolisten", "tcp"});
        ::close(number[1]);
        std::string digits;
        char c = 0;
        while (::read(number[0], &c, 1) == 1 && c != '\n') {
            digits += c;
        }
        ::close(number[0]);
        ASSERT_FALSE(digits.empty()) << "Xvfb did not start";
        display = ":" + digits;
        // The desktop's libraries (D-Bus, Xlib, the GL of the X server) keep memory for the
        // process's life that the sanitized programs' leak check at the exit would call lost;
        // the game's own leaks are held by every run off the desktop.
        suppressions = folder / "leaks.supp";
        folder.Write("leaks.supp", "leak:libdbus-1.so\nleak:libX11.so\nleak:libX11-xcb.so\n"
                                   "leak:libxcb.so\nleak:libGLX\nleak:libGLdispatch.so\n"
                                   "leak:libgallium\nleak:swrast_dri.so\nleak:libEGL\n");
        // The window manager tells it manages the screen by the file its start-up makes.
        const std::string ready = folder / "wm-ready";
        windowManager = Spawn({"openbox", "--startup", "touch " + ready, "--sm-disable"}, display);
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }))
            << "openbox did not start";
    }

    void TearDown() override {
        for (const pid_t pid : {windowManager, server}) {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }

    // A run of the game on the test's desktop, in the demo game folder, with the profile folder,
    // the instance name and the window report given.
    ProgramRun Game(const std::string& profile, const std::string& instance,
                    const std::string& report) const {
        ProgramRun run;
        run.folder = DEMO_GAME_FOLDER;
        run.environment = {
            {"XDG_DATA_HOME", profile},
            {"ORVEX_INSTANCE", instance + "-" + std::to_string(::getpid())},
            {"ORVEX_MESSAGE_BOX", std::nullopt}, // the desktop's own boxes
            {"ORVEX_WINDOW_STATE", report},
            {"SDL_VIDEODRIVER", "x11"},
            {"DISPLAY", display},
            {"LSAN_OPTIONS", "suppressions=" + suppressions},
        };
        return run;
    }

    // What xdotool prints for the arguments, its last line break taken off.
    std::string XDoTool(const std::string& arguments) const {
        const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
        std::string output;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            std::array<char, 256> buffer{};
            while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
                output += buffer.data();
            }
            ::pclose(pipe);
        }
        while (!output.empty() && output.back() == '\n') {
            output.pop_back();
        }
        return output;
    }

    // The title of the window that has the keys.
    std::string ActiveWindow() const { return XDoTool("getactivewindow getwindowname"); }

    // The size of the window that has the keys, without the desktop's frame around it.
    struct Size {
        int width = 0;
        int height = 0;
    };
    Size ActiveWindowSize() const {
        Size size;
        std::istringstream lines(XDoTool("getactivewindow getwindowgeometry --shell"));
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("WIDTH=")) {
                size.width = std::stoi(line.substr(6));
            } else if (line.starts_with("HEIGHT=")) {
                size.height = std::stoi(line.substr(7));
            }
        }
        return size;
    }

    static bool Reported(const std::string& report, const std::string& what, int count = 1) {
        const std::vector<WindowReportLine> lines = ReadWindowReport(report);
        return std::count_if(lines.begin(), lines.end(), [&](const WindowReportLine& line) {
                   return line.what == what;
               }) >= count;
    }

    TempFolder folder;
    std::string display;
    std::string suppressions;
    pid_t server = -1;
    pid_t windowManager = -1;
};

// The second game's box takes the keys, and the first, in full screen, minimises for it; once
// the box is answered and the second game has ended, the first is back on the screen, in full
// screen and with the keys.
TEST_F(RealDesktop, AFullScreenGameComesBackAfterTheBoxOfAGameRefusedItsFolder) {
    const std::string profile = folder / "profile";
    const std::string firstReport = folder / "first.txt";
    const std::string secondReport = folder / "second.txt";
    const int first = StartProgram(Game(profile, "orvex-real-first", firstReport));
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntil([&] { return Reported(firstReport, "full-screen shown"); }));

    const int second = StartProgram(Game(profile, "orvex-real-second", secondReport));
    ASSERT_GT(second, 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == "Player folder in use"; }))
        << ActiveWindow();
    // As the player met it: the box took the focus, and the first game left the screen.
    ASSERT_TRUE(WaitUntil([&] { return Reported(firstReport, "full-screen minimised"); }));
    XDoTool("key Return");
    EXPECT_EQ(WaitForProgram(second, kHungRunSeconds), 0);

    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<WindowReportLine> lines = ReadWindowReport(firstReport);
        return lines.back().what == "full-screen shown" && ActiveWindow() == "Orvex";
    })) << ReadFileBytes(firstReport);
    ASSERT_EQ(::kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitForProgram(first, kHungRunSeconds), 0);
}

// The close request of a game in a window asks the desktop's question; Enter pressed with Alt
// held, as a player presses the game's switch key, does not answer it: the game goes on, and
// asks again at the next close request, where Enter alone answers Yes.
TEST_F(RealDesktop, AltEnterOnTheExitQuestionLeavesTheGameGoingOn) {
    const std::string profile = folder / "profile";
    const std::string report = folder / "window.txt";
    // A player who has played before starts in a window.
    folder.Write("profile/Saved Games/Vostrel Games/Orvex/last.pla", "0");
    const int game = StartProgram(Game(profile, "orvex-real-close", report));
    ASSERT_GT(game, 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == "Orvex"; })) << ActiveWindow();
    ASSERT_TRUE(Reported(report, "window shown")) << ReadFileBytes(report);

    // The desktop's close key asks; Alt+Enter, both let go at once as a quick hand does.
    XDoTool("key alt+F4");
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == "Quit"; })) << ActiveWindow();
    XDoTool("key alt+Return");
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() != "Quit"; }));

    // Still there to ask again.
    bool quit = false;
    ASSERT_TRUE(WaitUntil([&] {
        quit = quit || Ended(game);
        return quit || ActiveWindow() == "Orvex";
    }));
    ASSERT_FALSE(quit) << "the game quit: " << ReadFileBytes(report);
    // A game that took the Yes may show its window once more as it ends.
    XDoTool("key alt+F4");
    ASSERT_TRUE(WaitUntil([&] {
        quit = quit || Ended(game);
        return quit || Reported(report, "box Quit", 2);
    })) << "the game did not go on: "
        << ReadFileBytes(report);
    ASSERT_FALSE(quit) << "the game quit: " << ReadFileBytes(report);
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == "Quit"; })) << ActiveWindow();
    // Enter alone is the player's Yes: the game ends, with the settings it had written.
    XDoTool("key Return");
    EXPECT_EQ(WaitForProgram(game, kHungRunSeconds), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "profile/Saved Games/Vostrel Games/Orvex/"
                                                 "settings.dat"));
}

// The desktop's box wraps nothing itself: a box that names the longest player folder a game
// takes, on one line as the game writes it, would stand wider than the game's smallest screen,
// its button off the screen. As the desktop draws it, it fits 1,024 x 768 with the desktop's
// frame around it, and its OK ends the game refused the folder.
TEST_F(RealDesktop, TheBoxThatNamesTheLongestPlayerFolderFitsTheSmallestScreen) {
    namespace fs = std::filesystem;
    const std::string saveFolders = "/Saved Games/Vostrel Games/Orvex";
    // A profile folder whose save folder is as long as the game takes one, in levels a file
    // system takes.
    std::string profile = folder / "p";
    const std::size_t length = kMaxDirectoryPath - saveFolders.size() - 1;
    ASSERT_LT(profile.size(), length);
    while (profile.size() < length) {
        profile += "/" + std::string(std::min<std::size_t>(length - profile.size() - 1, 200), 'W');
    }
    const std::string saves = profile + saveFolders;
    ASSERT_EQ(saves.size() + 1, kMaxDirectoryPath);
    fs::create_directories(saves);
    // Another game holds the folder: the game is refused it, and says so in its box.
    FolderLock other;
    std::string error;
    ASSERT_EQ(other.Take(saves + "/" + kPlayerFolderLockName, error), FolderLock::Result::Held)
        << error;

    const int game = StartProgram(Game(profile, "orvex-real-long", folder / "window.txt"));
    ASSERT_GT(game, 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == "Player folder in use"; }))
        << ActiveWindow();
    // Room for the desktop's frame: its borders and a title bar of the largest font a desktop
    // gives its titles.
    constexpr int kFrameWidth = 2 * 4;
    constexpr int kFrameHeight = 32 + 2 * 4;
    const Size box = ActiveWindowSize();
    EXPECT_GT(box.width, 0);
    EXPECT_LE(box.width + kFrameWidth, 1024);
    EXPECT_GT(box.height, 0);
    EXPECT_LE(box.height + kFrameHeight, 768);
    XDoTool("key Return");
    EXPECT_EQ(WaitForProgram(game, kHungRunSeconds), 0);
}

} // namespace
