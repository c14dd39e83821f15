// What the game tells of its player folder: a save the player asks for that cannot be written is
// told then, every time, in the real program on a read-only folder; and every box that speaks of
// the folder fits the game's smallest screen with the longest folder it can have, names the
// player's files (never their temporary copies) and names the folder once.

#include "engine/Application.h"
#include "game/ApplicationInit.h"
#include "game/RunApplication.h"
#include "platform/os/FolderLock.h"
#include "platform/os/MessageBoxText.h"
#include "platform/os/Seams.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "world/Player.h"
#include "world/PlayerFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSaves = "/Saved Games/Vostrel Games/Orvex";

// How a run on a read-only folder ended, when it could be made.
constexpr int kNoReadOnlyFolder = 77;

// Runs the program with the folder read-only for it alone: in a mount namespace of a child of
// the test where the folder is bound read-only over itself, which holds for root too; else, for
// a user whom permissions stop, with the folder's write bits taken away. The run's exit status,
// or kNoReadOnlyFolder.
int RunOnReadOnlyFolder(const ProgramRun& run, const std::string& readOnly) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool mounted =
            ::unshare(CLONE_NEWNS) == 0 &&
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount(readOnly.c_str(), readOnly.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
            ::mount(readOnly.c_str(), readOnly.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) == 0;
        if (!mounted && (::getuid() == 0 || ::chmod(readOnly.c_str(), 0555) != 0)) {
            ::_exit(kNoReadOnlyFolder);
        }
        const int status = RunProgram(run);
        ::chmod(readOnly.c_str(), 0755);
        ::_exit(status < 0 ? 1 : status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> FilesIn(const std::string& path) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(path)) {
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    }
    return files;
}

// The boxes a snapshot lists, each with the lines of its text that follow its own line.
std::vector<std::string> BoxesOf(const OpenState& state) {
    std::vector<std::string> boxes;
    std::size_t at = 0;
    while ((at = state.text.find("\nbox ", at)) != std::string::npos) {
        at += 5;
        std::size_t end = at;
        // The box's text runs on over the lines that start no fact of their own.
        while (true) {
            end = state.text.find('\n', end);
            if (end == std::string::npos || end + 1 >= state.text.size() ||
                state.text.compare(end + 1, 4, "box ") == 0) {
                break;
            }
            ++end;
        }
        boxes.push_back(state.text.substr(at, end - at));
    }
    return boxes;
}

// "Save the game" in the in-game options on a read-only player folder: the player is told at
// once that the save game could not be written and why, although the folder's first failure of
// the run was told before; the game goes on.
TEST(SavesAskedFor, SaveTheGameOnAReadOnlyFolderIsToldThenEveryTime) {
    TempFolder folder;
    fs::copy(fs::path(ORVEX_TEST_WHOLE) / "barrow_out" / "profile", folder / "profile",
             fs::copy_options::recursive);
    const std::string saves = folder / "profile" + kSaves;
    const std::map<std::string, std::string> before = FilesIn(saves);
    ProgramRun run =
        ScriptedSession(DEMO_GAME_FOLDER, folder / "profile", "orvex-saves-asked",
                        std::string(ORVEX_TEST_SESSIONS) + "/save_in_options.txt", "", 870);
    run.environment["ORVEX_MESSAGE_BOX"] = "ok";
    run.environment["ORVEX_NO_PIXELS"] = "1";
    run.environment["ORVEX_STATE"] =
        PassFiles(folder.Path(), {{560, "options.txt"}, {760, "saved.txt"}});
    const int status = RunOnReadOnlyFolder(run, saves);
    if (status == kNoReadOnlyFolder) {
        GTEST_SKIP() << "no folder can be made read-only for the program here";
    }
    ASSERT_EQ(status, 0);

    const OpenState options = ReadOpenState(folder / "options.txt");
    const OpenState saved = ReadOpenState(folder / "saved.txt");
    ASSERT_TRUE(options.read && saved.read);
    const std::vector<std::string> boxesBefore = BoxesOf(options);
    const std::vector<std::string> boxesAfter = BoxesOf(saved);
    // The run's first failure was told before the options opened.
    ASSERT_FALSE(boxesBefore.empty()) << options.text;
    ASSERT_EQ(boxesAfter.size(), boxesBefore.size() + 1) << saved.text;
    const std::string& told = boxesAfter.back();
    // The save game and the profile it takes its copy of the bar into.
    EXPECT_EQ(told, "Saving failed: Your progress could not be saved.\n"
                    "The profile 0.pla was not written: the disk is read-only.\n"
                    "The save game 0_quick.sav was not written: the disk is read-only.\n"
                    "The game keeps what it had saved before and tries again at the next save.\n"
                    "The player folder: " +
                        saves);
    for (const std::string& box : boxesAfter) {
        EXPECT_THAT(box, Not(HasSubstr(".tmp"))) << box;
    }
    // Play goes on in the barrow, and nothing of the folder changed.
    EXPECT_THAT(saved.location, HasSubstr("z1-barrow-out")) << saved.text;
    EXPECT_EQ(FilesIn(saves), before);
}

// The desktop's box as the game's desktops draw it (SDL's own box on X11): as wide as its longest
// line and a line height of margin on each side, as tall as its lines and three line heights
// above and below them, and twice the button's height (two line heights) for its button row;
// the desktop's frame adds a title bar and borders. At the largest the box's font comes on those
// desktops, 12 points at 100 dpi, the widest glyph is 17 pixels and a line 20.
struct BoxSize {
    int width = 0;
    int height = 0;
};
BoxSize DesktopBoxSize(const std::string& text) {
    constexpr int kWidestGlyph = 17;
    constexpr int kLineHeight = 20;
    constexpr int kTitleBar = 32;
    constexpr int kBorder = 4;
    std::size_t longest = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        std::size_t characters = 0;
        for (const char c : line) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        longest = std::max(longest, characters);
        ++lines;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {2 * kLineHeight + static_cast<int>(longest) * kWidestGlyph + 2 * kBorder,
            (lines + 6) * kLineHeight + kTitleBar + 2 * kBorder};
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class BoxesOnTheSmallestScreen : public GameTest {};

// With a player folder as long as the game takes one, every box that speaks of it stays within
// 1,024 x 768 pixels as the desktop's box draws it, names it once, and names the player's files.
TEST_F(BoxesOnTheSmallestScreen, EveryBoxFitsWithTheLongestPlayerFolderAndNamesItOnce) {
    // A profile folder whose save folder is as long as one can be, in levels a file system takes.
    std::string longProfile = folder / "p";
    const std::size_t length = kMaxDirectoryPath - std::string(kSaves).size() - 1;
    ASSERT_LT(longProfile.size(), length);
    while (longProfile.size() < length) {
        longProfile +=
            "/" + std::string(std::min<std::size_t>(length - longProfile.size() - 1, 200), 'W');
    }
    const ScopedEnvironment xdgLong("XDG_DATA_HOME", longProfile);
    const std::string saves = longProfile + kSaves;
    ASSERT_EQ(saves.size() + 1, kMaxDirectoryPath);
    fs::create_directories(saves);

    // Another game holds the folder.
    FolderLock other;
    std::string error;
    ASSERT_EQ(other.Take(saves + "/" + kPlayerFolderLockName, error), FolderLock::Result::Held);
    EXPECT_EQ(RunApplication(), 0);
    other.Release();
    ASSERT_EQ(Seams().messageBoxesShown.size(), 1u);

    // Every player file unwritable: a folder stands in its place.
    App.saveFolder = saves + "/";
    const char* const names[] = {"0.pla", "0.sav", "0_quick.sav", "last.pla", "settings.dat"};
    for (const char* name : names) {
        fs::create_directories(saves + "/" + name);
    }
    ForgetPlayerFileWriteFailures();
    EXPECT_FALSE(WritePlayerFile(PlayerFilePath("0.sav"), "x"));
    {
        AskedSave save;
        for (const char* name : names) {
            EXPECT_FALSE(WritePlayerFile(PlayerFilePath(name), "x"));
        }
    }
    EXPECT_TRUE(TellUnwrittenProgress(ProgressAt::MainMenu));
    EXPECT_TRUE(TellUnwrittenProgress(ProgressAt::GameEnd));
    ForgetPlayerFileWriteFailures();
    ASSERT_EQ(Seams().messageBoxesShown.size(), 5u);

    // A damaged profile, its name as long as a line of its file can make it.
    Player::TakeKeptAsideNotices();
    std::ofstream(saves + "/1.pla", std::ios::binary)
        << "1\r\n" + std::string(400, 'W') + "\r\n0\r\n";
    Player damaged;
    damaged.Load(1, false);
    std::vector<std::string> texts = Seams().messageBoxesShown;
    for (const std::string& notice : Player::TakeKeptAsideNotices()) {
        texts.push_back("Profile: " + notice);
    }
    ASSERT_EQ(texts.size(), 6u);

    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Occurrences(text, saves), 1u);
        EXPECT_THAT(text, Not(HasSubstr(".tmp")));
        const BoxSize box = DesktopBoxSize(FitMessageBoxText(text.substr(text.find(": ") + 2)));
        EXPECT_LE(box.width, 1024);
        EXPECT_LE(box.height, 768);
    }
    // The files are named as the player knows them.
    EXPECT_THAT(texts[2], HasSubstr("The profile 0.pla was not written"));
    EXPECT_THAT(texts[2], HasSubstr("The save game 0_quick.sav was not written"));
    EXPECT_THAT(texts[2], HasSubstr("The settings settings.dat was not written"));
    EXPECT_THAT(texts[2], HasSubstr("The choice of profile last.pla was not written"));
}

} // namespace
