// Where the game finds its game folder: the current folder, else beside the program (the build's
// game folder, the installed one), and what it says when it finds none. Real runs start the
// build's program and an installed one from a folder that holds no game.

#include "game/GameFolder.h"

#include "engine/Exception.h"
#include "platform/os/NativePath.h"
#include "tests/game/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(GameFolder, ThePlacesAreTheBuildsGameFolderThenTheInstalledOneBesideTheProgram) {
    EXPECT_THAT(GameFolderPlaces("/opt/orvex/bin"),
                ::testing::ElementsAre("/opt/orvex/orvex", "/opt/orvex/share/orvex"));
    EXPECT_TRUE(GameFolderPlaces("").empty());
}

// The current folder holds a game when the game can read its version file there: plainly, under
// "data/" or in the pack.
TEST(GameFolder, TheCurrentFolderOrElseTheFirstPlaceThatHoldsTheGameIsEntered) {
    struct Case {
        const char* name;
        const char* currentHolds; // a file in the current folder, or ""
        std::vector<std::string> placesHold;
        const char* entered; // "": the current folder
    };
    const Case cases[] = {
        {"a version file in the current folder", "version.txt", {"version.txt"}, ""},
        {"a version file under data/", "data/version.txt", {"version.txt"}, ""},
        {"a pack in the current folder", "pack.boo", {"version.txt"}, ""},
        {"nothing here: the first place that holds one", "config.txt", {"", "pack.boo"}, "second"},
        {"nothing here: the first of two places", "", {"version.txt", "data/version.txt"}, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string placeNames[] = {"first", "second"};
        folder.MakeFolder("current");
        if (*c.currentHolds != '\0') {
            folder.Write(std::string("current/") + c.currentHolds, "(version_info 1 4)\n");
        }
        for (std::size_t at = 0; at < c.placesHold.size(); ++at) {
            folder.MakeFolder(placeNames[at]);
            if (!c.placesHold[at].empty()) {
                folder.Write(placeNames[at] + "/" + c.placesHold[at], "(version_info 1 4)\n");
            }
        }
        const std::vector<std::string> places = {folder / "first", folder / "second"};
        const std::string before = CurrentFolder();
        ASSERT_TRUE(EnterFolder(folder / "current"));
        EnterGameFolder(places);
        const std::string entered = CurrentFolder();
        ASSERT_TRUE(EnterFolder(before));
        EXPECT_EQ(entered, folder / (*c.entered == '\0' ? "current" : c.entered));
    }
}

TEST(GameFolder, WithoutAGameTheErrorNamesEveryFolderLookedIn) {
    TempFolder folder(TempFolder::Enter::Yes);
    folder.Write("config.txt", "(full_screen 0)\n");
    folder.Write("beside/data/config.txt", "(full_screen 0)\n");
    try {
        EnterGameFolder({folder / "beside", folder / "missing"});
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_THAT(error.Text(), HasSubstr("version.txt"));
        EXPECT_THAT(error.Text(), HasSubstr(CurrentFolder() + ", " + folder / "beside" + ", " +
                                            folder / "missing"));
    }
    EXPECT_EQ(CurrentFolder(), folder.Path());
}

class ProgramStart : public testing::Test {
protected:
    // A run of the program to its first frame from a folder that holds no game.
    ProgramRun FirstFrameFromElsewhere(const std::string& program) const {
        fs::create_directories(folder / "elsewhere");
        ProgramRun run;
        run.program = program;
        run.folder = folder / "elsewhere";
        run.errorOutput = folder / "errors.txt";
        run.environment = {
            {"XDG_DATA_HOME", folder / "profile"},
            {"ORVEX_INSTANCE", "orvex-game-folder-" + std::to_string(::getpid())},
            {"ORVEX_MESSAGE_BOX", "ok"},
            {"ORVEX_STEP_CLOCK", "1"},
            {"ORVEX_END", "first-frame"},
        };
        return run;
    }

    TempFolder folder;
};

TEST_F(ProgramStart, TheBuildsProgramStartedElsewhereFindsTheGameFolderBesideIt) {
    EXPECT_EQ(RunProgram(FirstFrameFromElsewhere(ORVEXGAME)), 0)
        << ReadFileBytes(folder / "errors.txt");
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

// Alone in a folder, the program says where it looked, in its error box and on standard error.
TEST_F(ProgramStart, AProgramWithoutAGameFolderSaysWhereItLooked) {
    fs::create_directories(folder / "alone/bin");
    fs::copy_file(ORVEXGAME, folder / "alone/bin/orvexgame");
    fs::permissions(folder / "alone/bin/orvexgame", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(RunProgram(FirstFrameFromElsewhere(folder / "alone/bin/orvexgame")), 1);
    const std::string errors = ReadFileBytes(folder / "errors.txt");
    EXPECT_THAT(errors, HasSubstr(folder / "elsewhere"));
    EXPECT_THAT(errors, HasSubstr(folder / "alone/orvex"));
    EXPECT_THAT(errors, HasSubstr(folder / "alone/share/orvex"));
}

// "cmake --install" into a prefix of its own: the program, its game folder, the desktop entry
// that starts it by its full path and the icon the entry names; the installed game started from
// another folder reaches its first frame.
TEST_F(ProgramStart, TheInstalledGameStartsFromAnotherFolder) {
    const std::string prefix = folder / "prefix";
    const std::string install = std::string("\"") + CMAKE_COMMAND + "\" --install \"" +
                                ORVEX_BUILD_FOLDER + "\" --prefix \"" + prefix + "\" >\"" +
                                folder / "install.txt" + "\" 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadFileBytes(folder / "install.txt");

    for (const char* installed :
         {"bin/orvexgame", "share/orvex/version.txt", "share/orvex/config.txt",
          "share/orvex/pack.boo", "share/orvex/help/help.htm", "share/applications/orvex.desktop",
          "share/icons/hicolor/48x48/apps/orvex.png",
          "share/icons/hicolor/256x256/apps/orvex.png"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + installed)) << installed;
    }
    const std::string entry = ReadFileBytes(prefix + "/share/applications/orvex.desktop");
    EXPECT_THAT(entry, HasSubstr("[Desktop Entry]\nType=Application\n"));
    EXPECT_THAT(entry, HasSubstr("\nExec=" + prefix + "/bin/orvexgame\n"));
    EXPECT_THAT(entry, HasSubstr("\nIcon=orvex\n"));
    EXPECT_THAT(entry, HasSubstr("\nCategories=Game;"));

    EXPECT_EQ(RunProgram(FirstFrameFromElsewhere(prefix + "/bin/orvexgame")), 0)
        << ReadFileBytes(folder / "errors.txt");
    EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
}

} // namespace
