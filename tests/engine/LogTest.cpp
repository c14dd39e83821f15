/*
 * Tests the debug log, which formats printf-style text and appends it to the file given by
 * SetLogPath, but only while LogEnabled is set. The path and the flag are shared globals, so each
 * test that sets them clears the path and turns logging off again before it ends. The remaining
 * tests read the output back through LogCapture.
 */
#include "engine/Log.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

TEST(DebugLogTest, WritesNothingWhileDisabled) {
    TempFolder folder;
    SetLogPath(folder / "log.txt");
    // Logging is off even though a path is set, so the check shows that no file is even created.
    LogEnabled = false;
    DebugLog("Application::Init\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "log.txt"));
    SetLogPath("");
}

TEST(DebugLogTest, AppendsFormattedLines) {
    LogCapture log;
    DebugLog("Loading player info and strings..");
    // Pieces without a newline run on, so "strings.." and "done\n" make one line.
    DebugLog("done\n");
    DebugLog("Process priority change OK. Set to %d.\n", 32);
    EXPECT_EQ(log.Text(),
              "Loading player info and strings..done\nProcess priority change OK. Set to 32.\n");
}

TEST(DebugLogTest, KeepsLongLinesWhole) {
    LogCapture log;
    // 10000 characters checks that a long line arrives whole, with no cut at any buffer size.
    const std::string longText(10000, 'z');
    DebugLog("%s\n", longText.c_str());
    EXPECT_EQ(log.Text(), longText + "\n");
}

TEST(DebugLogTest, BackslashPathReachesTheFile) {
    TempFolder folder;
    folder.MakeFolder("save");
    // The path mixes a slash with a backslash, and the check expects the line in save/log.txt, so
    // the backslash acts as a folder separator.
    SetLogPath(folder.Path() + "/save\\log.txt");
    LogEnabled = true;
    DebugLog("x");
    LogEnabled = false;
    SetLogPath("");
    EXPECT_EQ(ReadFileBytes(folder / "save/log.txt"), "x");
}

TEST(DebugLogTest, UnwritableLogIsSkippedQuietly) {
    TempFolder folder;
    SetLogPath(folder / "missing-folder/log.txt");
    LogEnabled = true;
    DebugLog("lost line\n");
    LogEnabled = false;
    SetLogPath("");
    // A failing open neither throws nor creates the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder"));
}

// The log lies in the player-file folder and is written as the player files are: a link in its
// place is replaced by the log itself, and whatever the link led to stays as it was (or stays
// missing); a pipe or a folder of its name is passed over, without waiting for a reader.
TEST(DebugLogTest, NeverWritesThroughALinkOrIntoAnythingButAFile) {
    enum class Kind { Link, DanglingLink, Pipe, Folder };
    // Each kind gets a fresh TempFolder, so no case sees another's leftovers.
    for (const Kind kind : {Kind::Link, Kind::DanglingLink, Kind::Pipe, Kind::Folder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempFolder folder;
        folder.Write("outside/target.txt", "keep");
        folder.MakeFolder("save");
        const std::string log = folder / "save/log.txt";
        switch (kind) {
        case Kind::Link:
            ASSERT_EQ(::symlink((folder / "outside/target.txt").c_str(), log.c_str()), 0);
            break;
        case Kind::DanglingLink:
            ASSERT_EQ(::symlink((folder / "outside/new.txt").c_str(), log.c_str()), 0);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
            break;
        case Kind::Folder:
            folder.MakeFolder("save/log.txt");
            break;
        }
        SetLogPath(folder.Path() + "/save\\log.txt");
        LogEnabled = true;
        DebugLog("first line\n");
        DebugLog("second line\n");
        LogEnabled = false;
        SetLogPath("");

        // The link's target keeps its bytes, and a dangling link's target is never created.
        EXPECT_EQ(ReadFileBytes(folder / "outside/target.txt"), "keep");
        EXPECT_FALSE(std::filesystem::exists(folder / "outside/new.txt"));
        const std::filesystem::file_status status = std::filesystem::symlink_status(log);
        // Both kinds of link end up replaced by a regular file that holds both lines.
        if (kind == Kind::Link || kind == Kind::DanglingLink) {
            ASSERT_TRUE(std::filesystem::is_regular_file(status));
            EXPECT_EQ(ReadFileBytes(log), "first line\nsecond line\n");
        } else {
            // A pipe or a folder stays exactly what it was, and no line is written anywhere.
            EXPECT_EQ(std::filesystem::is_fifo(status), kind == Kind::Pipe);
            EXPECT_EQ(std::filesystem::is_directory(status), kind == Kind::Folder);
        }
    }
}
