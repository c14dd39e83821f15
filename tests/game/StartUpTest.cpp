/*
 * Exercises the game's start-up path: how the full-screen choice is made, the removal of leftover
 * temporary player files, fatal errors that end in a message box, refusal when another copy or
 * another player-folder lock is present, where the save folder is placed, and directory creation.
 * Each test writes files into the fixture's folder, then calls InitApplication or RunApplication
 * and checks App, the message boxes recorded by Seams, and what lies on disk. Table-driven tests
 * call StartAgain at the top of each case. Each case that initialises successfully calls Shutdown
 * before the next.
 */
#include "engine/Application.h"
#include "game/ApplicationInit.h"
#include "game/RunApplication.h"
#include "game/Shutdown.h"
#include "media/Renderer.h"
#include "platform/os/FolderLock.h"
#include "platform/os/Seams.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/Window.h"
#include "tests/game/GameFixture.h"
#include "world/PlayerFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class StartUpTest : public GameTest {
protected:
    // Lists every entry below path, folders as well as files, as paths relative to it. The
    // iterator gives no fixed order, so callers compare with UnorderedElementsAre. A path that
    // does not exist makes the iterator throw.
    std::vector<std::string> FilesUnder(const std::string& path) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            names.push_back(fs::relative(entry.path(), path).string());
        }
        return names;
    }
};

TEST_F(StartUpTest, FullScreenAtStartComesFromLastPlayerThenSettingsThenConfig) {
    struct Case {
        const char* name;
        bool lastPlayer;
        std::optional<std::string> settings;
        int configured;
        bool fullScreen;
    };
    const Case cases[] = {
        {"first start is full screen even when configured off", false, std::nullopt, 0, true},
        {"first start ignores settings without last.pla", false, "0\r\n1\r\n1\r\n", 0, true},
        {"no settings: the configuration decides (off)", true, std::nullopt, 0, false},
        {"no settings: the configuration decides (on)", true, std::nullopt, 1, true},
        {"settings say windowed over a full-screen configuration", true, "0\r\n1\r\n1\r\n", 1,
         false},
        {"settings say full screen over a windowed configuration", true, "1\r\n1\r\n1\r\n", 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        // The profile is wiped and the save folder remade so that last.pla or settings.dat from an
        // earlier case cannot carry into this one.
        fs::remove_all(ProfileFolder());
        fs::create_directories(SaveFolder());
        if (c.lastPlayer) {
            folder.Write("profile/Saved Games/Vostrel Games/Orvex/last.pla", "0");
        }
        if (c.settings) {
            folder.Write("profile/Saved Games/Vostrel Games/Orvex/settings.dat", *c.settings);
        }
        WriteConfig("(full_screen " + std::to_string(c.configured) + ")\n");
        ASSERT_TRUE(InitApplication());
        EXPECT_EQ(App.fullScreen, c.fullScreen);
        ASSERT_NE(App.window, nullptr);
        // Checks the real window as well as App's flag, so that the flag and the window cannot
        // disagree.
        EXPECT_EQ(App.window->IsFullScreen(), c.fullScreen);
        Shutdown();
    }
}

// A kill between writing a player file's temporary copy and renaming it leaves the copy behind;
// the next start removes every such copy before it reads the folder, and nothing else.
TEST_F(StartUpTest, StartUpRemovesTheTemporaryCopiesOfPlayerFilesOnly) {
    fs::remove_all(ProfileFolder());
    fs::create_directories(SaveFolder());
    const std::string saves = "profile/Saved Games/Vostrel Games/Orvex/";
    // Each writer's own temporary names, and the one name of older builds.
    for (const char* name : {"0.pla.tmp", "4.pla.1234.7.tmp", "last.pla.tmp", "0.sav.99.1.tmp",
                             "settings.dat.5.12.tmp", "0.pla", "notes.tmp", "notes.1.2.tmp",
                             "0.pla.damaged", ".tmp", "0.pla.x.1.tmp"}) {
        // Going by what survives, start-up removes a .pla, .sav or settings.dat name followed by
        // ".tmp" or by ".<number>.<number>.tmp". It keeps any other base name (notes.tmp), a
        // non-numeric middle (0.pla.x.1.tmp), a bare ".tmp" and a .damaged file.
        folder.Write(saves + name, "1");
    }
    ASSERT_TRUE(InitApplication());
    // The lock file is listed because InitApplication takes the player folder's lock there.
    EXPECT_THAT(FilesUnder(SaveFolder()),
                ::testing::UnorderedElementsAre("0.pla", "notes.tmp", "notes.1.2.tmp",
                                                "0.pla.damaged", ".tmp", "0.pla.x.1.tmp",
                                                kPlayerFolderLockName));
    Shutdown();
}

TEST_F(StartUpTest, AMissingVersionOrConfigurationFileEndsWithTheErrorBox) {
    for (const char* missing : {"data/version.txt", "config.txt"}) {
        SCOPED_TRACE(missing);
        StartAgain();
        WriteData("version.txt", "(version_info 1 4)\n");
        WriteConfig("(full_screen 0)\n");
        // The path is relative to the game folder, so "data/version.txt" removes the version file
        // under data.
        fs::remove(*game / missing);

        EXPECT_EQ(RunApplication(), 1);
        ASSERT_EQ(Seams().messageBoxesShown.size(), 1u);
        EXPECT_THAT(Seams().messageBoxesShown[0], StartsWith("Error: "));
        // The box names the missing file by its file name alone, for example "config.txt".
        EXPECT_THAT(Seams().messageBoxesShown[0], HasSubstr(fs::path(missing).filename()));
        // Everything was shut down before the box.
        EXPECT_EQ(Renderer::State().device, nullptr);
    }
}

TEST_F(StartUpTest, AFatalErrorAfterStartUpShutsDownShowsTheBoxAndFails) {
    // Start-up succeeds; the game's first file is missing.
    EXPECT_EQ(RunApplication(), 1);
    ASSERT_EQ(Seams().messageBoxesShown.size(), 1u);
    EXPECT_THAT(Seams().messageBoxesShown[0], StartsWith("Error: "));
    EXPECT_THAT(Seams().messageBoxesShown[0], HasSubstr("sounds.txt"));
    EXPECT_EQ(Renderer::State().device, nullptr);
    EXPECT_EQ(script.devicesAlive, 0);
    EXPECT_EQ(script.texturesAlive, 0);
    EXPECT_FALSE(App.window->IsVisible());
}

TEST_F(StartUpTest, ASecondInstanceEndsAtOnceWithoutAWordOrAFile) {
    SingleInstance first;
    // Claiming the instance name first makes the game under test the second copy.
    ASSERT_TRUE(first.Claim(InstanceName()));

    // Status 0 with no box and no window means the game quit quietly, before it touched the
    // profile or the game folder.
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_TRUE(Seams().messageBoxesShown.empty());
    EXPECT_EQ(App.window, nullptr);
    EXPECT_TRUE(FilesUnder(ProfileFolder()).empty());
    // Only the fixture's own files are there, and "data" is listed because FilesUnder includes
    // folders.
    EXPECT_THAT(FilesUnder(game->Path()),
                ::testing::UnorderedElementsAre("data", "data/version.txt", "data/strings-utf8.txt",
                                                "data/gestures.txt", "config.txt"));

    // Once the first copy is gone the game starts.
    first.Release();
    EXPECT_TRUE(InitApplication());
}

// Another game on the same player folder (another machine or container, which the single-instance
// name does not reach) holds the folder's lock: this one tells the player which folder is in use
// and ends, having written nothing there and removed nothing of the other's.
TEST_F(StartUpTest, AGameOnAPlayerFolderInUseTellsWhichAndEndsWithoutAFile) {
    fs::remove_all(ProfileFolder());
    fs::create_directories(SaveFolder());
    // A temporary name that start-up would normally remove. It must survive, which shows the
    // cleanup runs only once the game holds the folder's lock.
    folder.Write("profile/Saved Games/Vostrel Games/Orvex/0.pla.1.1.tmp", "the other's write");
    FolderLock other;
    std::string error;
    // Held means the lock now belongs to other, which stands for the other game.
    ASSERT_EQ(other.Take(SaveFolder() + "/" + kPlayerFolderLockName, error),
              FolderLock::Result::Held);

    EXPECT_EQ(RunApplication(), 0);
    ASSERT_EQ(Seams().messageBoxesShown.size(), 1u);
    EXPECT_THAT(Seams().messageBoxesShown[0], StartsWith("Player folder in use: "));
    EXPECT_THAT(Seams().messageBoxesShown[0], HasSubstr("Saved Games/Vostrel Games/Orvex"));
    EXPECT_EQ(App.window, nullptr);
    EXPECT_THAT(FilesUnder(SaveFolder()),
                ::testing::UnorderedElementsAre("0.pla.1.1.tmp", kPlayerFolderLockName));

    other.Release();
    // Boxes are cleared so that the next check sees only what the unhindered start shows.
    Seams().messageBoxesShown.clear();
    EXPECT_TRUE(InitApplication());
    EXPECT_TRUE(Seams().messageBoxesShown.empty());
    Shutdown();
}

TEST_F(StartUpTest, TheSaveFolderIsUnderTheProfileFolderOrTheCurrentFoldersStore) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;  // relative to the test's folder; "" for unset
        std::optional<std::string> home; // the same
        std::string expected;            // relative to the test's folder, or "<game>/..."
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", "xdg", "home", "xdg/Saved Games/Vostrel Games/Orvex/"},
        {"HOME's .local/share without XDG_DATA_HOME", std::nullopt, "home",
         "home/.local/share/Saved Games/Vostrel Games/Orvex/"},
        {"a relative XDG_DATA_HOME is not used", "relative", "home",
         "home/.local/share/Saved Games/Vostrel Games/Orvex/"},
        {"no profile folder: the current folder's store", std::nullopt, std::nullopt,
         "<game>/store/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        // create_log 1 makes the game write log.txt into the save folder, which shows below that
        // the folder is actually used.
        WriteConfig("(full_screen 0)\n(create_log 1)\n");
        // Turns a case's value into the environment value: "relative" is passed as it stands, any
        // other name is prefixed with the test's folder, and nullopt leaves the variable unset.
        auto absolute = [&](const std::optional<std::string>& relative) {
            return relative ? std::optional<std::string>(
                                  *relative == "relative" ? *relative : folder / *relative)
                            : std::nullopt;
        };
        const ScopedEnvironment xdgVariable("XDG_DATA_HOME", absolute(c.xdg));
        const ScopedEnvironment homeVariable("HOME", absolute(c.home));
        // "<game>" is six characters, so substr(6) leaves "/store/", which is appended to the game
        // folder's path.
        const std::string expected = c.expected.starts_with("<game>")
                                         ? game->Path() + c.expected.substr(6)
                                         : folder / c.expected;

        ASSERT_TRUE(InitApplication());
        EXPECT_EQ(App.saveFolder, expected);
        EXPECT_TRUE(fs::is_directory(expected));
        // The log's last step shows that initialisation ran to its end with this folder.
        EXPECT_THAT(ReadFileBytes(expected + "log.txt"), HasSubstr("Application::Init done\n"));
        Shutdown();
    }
}

TEST_F(StartUpTest, ASaveFolderThatCannotBeMadeIsFatal) {
    // A regular file where the profile folder would go, so no folder can be created beneath it.
    folder.Write("blocked", "a file where the profile folder should be");
    const ScopedEnvironment blocked("XDG_DATA_HOME", folder / "blocked");

    EXPECT_EQ(RunApplication(), 1);
    EXPECT_THAT(Seams().messageBoxesShown, ElementsAre("Error: Could not create data directory!"));
}

TEST_F(StartUpTest, CreateDirectoryPathMakesEveryLevelAndRefusesWhatItCannot) {
    folder.Write("file", "x");
    struct Case {
        std::string path;
        bool made;
    };
    // The kMaxDirectoryPath letters alone reach the limit, and the test folder's prefix pushes the
    // whole path beyond it.
    const std::string longPath = folder / std::string(kMaxDirectoryPath, 'a');
    const Case cases[] = {
        {folder / "one/two/three", true},
        {folder / "one\\two\\four\\", true}, // Windows separators and a closing one
        {folder / "one/two", true},          // already there
        {folder / "file/under", false},      // a level is a file
        {folder / "file", false},
        {"", false},
        {longPath, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CreateDirectoryPath(c.path), c.made);
    }
    // The backslash case really made a nested "four", so backslashes work as separators and a
    // trailing one is allowed.
    EXPECT_TRUE(fs::is_directory(folder / "one/two/four"));
    // The over-long path made nothing at all, not even its first levels.
    EXPECT_FALSE(fs::exists(longPath.substr(0, folder.Path().size() + 2)));
}

} // namespace
