/*
 * Tests the player-file helpers in two groups. The first covers how names and numbers are turned
 * into tokens that the Parcon parser reads back unchanged, which names can be stored at all, and
 * how the end of a whole file is recognised. The second covers the disk side: writing, reading and
 * deleting player files. The I/O fixture points App.saveFolder at a fresh temporary folder and
 * resets App afterwards, so each test starts with an empty players folder. Write failures are
 * remembered from one call to the next, so the retry test clears that record and the captured
 * message boxes before it runs and again after.
 */
#include "world/PlayerFile.h"

#include "engine/Application.h"
#include "engine/Parcon.h"
#include "platform/os/DiskFiles.h"
#include "platform/os/Seams.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the parser makes of the token inside a list: the list's one value, or nothing when the
// token did not stay one value.
std::optional<std::string> ReadBack(const std::string& token) {
    Parcon parser;
    // The token becomes the name of a list that also holds 7. If the token splits into several
    // values or breaks out of the parentheses, the element count or the root's shape changes.
    std::istringstream input("(" + token + " 7)\r\n");
    parser.ParseStream("test", input);
    ParconCursor top = parser.RootCursor();
    // The root must hold exactly one value, and that value must be a list. If the token opened or
    // closed a list of its own, the root holds something else.
    if (!top.Next() || !top.GetList() || top.HasNext()) {
        return std::nullopt;
    }
    ParconCursor list(top.GetList(), 0);
    // There must be exactly two elements: the name and the 7. An unquoted "old coin" would give
    // three.
    if (list.List()->elements.size() != 2) {
        return std::nullopt;
    }
    return list.GetListName();
}

// Each name here, including the empty name, a lone parenthesis, quotes and backslashes, must
// survive being written and then parsed. The one name holding a tab is checked for refusal
// instead.
TEST(PlayerFileToken, EveryStorableNameReadsBackUnchangedAsOneValue) {
    const std::string names[] = {
        "z1-swamp:door_killed",
        "levels\\z1.txt",
        "coin1",
        "a#b",
        "old coin",
        "(",
        "a)b",
        "[x]",
        "say \"hi\"",
        "#1",
        "",
        " lead",
        "back\\slash",
        "\\\"",
        "a\\\"b",
        "tab\tin",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        if (name.find('\t') != std::string::npos) {
            EXPECT_FALSE(IsStorableName(name));
            continue;
        }
        ASSERT_TRUE(IsStorableName(name));
        // Comparing with an optional holding the name means that a token which broke the list
        // (nullopt) also fails.
        EXPECT_EQ(ReadBack(PlayerFileToken(name)), name);
    }
}

// A colon, a hyphen or a backslash keeps a word bare. A space or an empty name forces quotes, and
// quotes inside are escaped with backslashes, so say "hi" is written as "say \"hi\"".
TEST(PlayerFileToken, PlainWordsAreWrittenAsTheyAre) {
    EXPECT_EQ(PlayerFileToken("z1-swamp:door_killed"), "z1-swamp:door_killed");
    EXPECT_EQ(PlayerFileToken("levels\\z1.txt"), "levels\\z1.txt");
    EXPECT_EQ(PlayerFileToken("old coin"), "\"old coin\"");
    EXPECT_EQ(PlayerFileToken("say \"hi\""), "\"say \\\"hi\\\"\"");
    EXPECT_EQ(PlayerFileToken(""), "\"\"");
}

TEST(PlayerFileToken, NamesThatNoTokenCarriesAreNotStorable) {
    // Building the string with an explicit length keeps the embedded NUL, which a plain literal
    // would cut off at four bytes. A name that needs quotes and also ends in a backslash is
    // refused as well.
    const std::string names[] = {"line\nbreak",       "cr\r",   std::string("nul\0x", 5), "bell\a",
                                 "quoted and ends\\", "del\x7f"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsStorableName(name));
    }
    EXPECT_TRUE(IsStorableName("plain\\")); // a plain word may end with a backslash
}

// Accepted names are plain words, with or without a space. Refused names are empty, the free-slot
// name "0", parent steps, either kind of slash, a drive-like colon, or a control character.
TEST(PlayerFileToken, ItemNamesMustStayInTheirPictureFolder) {
    for (const std::string item : {"key", "coin1", "old coin", "library_book2"}) {
        EXPECT_TRUE(IsSafeItemName(item)) << item;
    }
    for (const std::string item : {"", "0", "../../x", "a/b", "a\\b", "C:x", "bad\n"}) {
        EXPECT_FALSE(IsSafeItemName(item)) << item;
    }
}

// Only an optional single sign followed by decimal digits is accepted, up to both ends of the
// 32-bit range. A leading space, hex, a lone sign, a doubled sign, a fraction, trailing letters,
// or one past the maximum all give nullopt.
TEST(PlayerFileNumbers, OnlyWholeDecimalNumbersInRangeAreNumbers) {
    EXPECT_EQ(ParseInt32("0"), 0);
    EXPECT_EQ(ParseInt32("-12"), -12);
    EXPECT_EQ(ParseInt32("+7"), 7);
    EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
    // The lowest value is written as a subtraction because 2147483648 does not fit in int, so
    // negating that literal would not give an int.
    EXPECT_EQ(ParseInt32("-2147483648"), -2147483647 - 1);
    for (const char* text : {"", "+", "-", "+-1", "1.5", "12a", " 1", "2147483648", "0x10"}) {
        EXPECT_EQ(ParseInt32(text), std::nullopt) << text;
    }
}

// The expected strings follow default stream formatting: six significant digits, no trailing
// zeros, and an exponent for small values. So one third gives 0.333333, and 0.00001 gives 1e-05.
TEST(PlayerFileNumbers, FloatsAreWrittenAsTheStreamWritesThem) {
    EXPECT_EQ(FormatFloat(0.5f), "0.5");
    EXPECT_EQ(FormatFloat(1.0f), "1");
    EXPECT_EQ(FormatFloat(0.0f), "0");
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(FormatFloat(0.00001f), "1e-05");
}

// A file counts as ended when a closing parenthesis opens its own line, possibly after spaces, and
// only whitespace follows it. Both CRLF and LF line ends are accepted. A missing parenthesis, one
// on the same line as content, or an empty text does not count.
TEST(PlayerFileEnd, OnlyAListClosedOnItsOwnLineEndsAFile) {
    EXPECT_TRUE(EndsWithClosedList("(a\r\nb\r\n )"));
    EXPECT_TRUE(EndsWithClosedList("(a\nb\n)\r\n"));
    EXPECT_FALSE(EndsWithClosedList("(a\r\nb\r\n "));
    EXPECT_FALSE(EndsWithClosedList("(a\r\n\"b)"));
    EXPECT_FALSE(EndsWithClosedList("(a b)"));
    EXPECT_FALSE(EndsWithClosedList(""));
}

class PlayerFileIo : public testing::Test {
protected:
    void SetUp() override { App.saveFolder = folder / "players"; }
    // App goes back to a default-constructed value so that localDataDir and saveFolder set here do
    // not reach other tests.
    void TearDown() override { App = Application(); }

    TempFolder folder;
};

TEST_F(PlayerFileIo, TheFolderIsTheSaveFolderOrConfigUnderTheCurrentOne) {
    EXPECT_EQ(PlayerFilePath("0.pla"), folder / "players/0.pla");
    App.localDataDir = true;
    // With localDataDir set, the path is relative to the current folder and is written with a
    // backslash.
    EXPECT_EQ(PlayerFilePath("0.pla"), "config\\0.pla");
    // Entering the temporary folder makes it the current folder, so the config folder is created
    // inside it rather than where the tests run.
    TempFolder current(TempFolder::Enter::Yes);
    ASSERT_TRUE(CreatePlayerFileFolder());
    EXPECT_TRUE(std::filesystem::is_directory(current / "config"));
}

TEST_F(PlayerFileIo, WritingReplacesTheFileWholeWithCrLfAndLeavesNothingBeside) {
    ASSERT_TRUE(CreatePlayerFileFolder());
    ASSERT_TRUE(WritePlayerFile(PlayerFilePath("a.pla"), "old\nfile\n"));
    // The second write must replace the first whole, so no trace of "old" may remain. Each LF in
    // the text is stored as CRLF.
    ASSERT_TRUE(WritePlayerFile(PlayerFilePath("a.pla"), "1\nnew\n(x\n )"));
    EXPECT_EQ(ReadFileBytes(folder / "players/a.pla"), "1\r\nnew\r\n(x\r\n )");
    // The temporary copy the writer used must be gone once the rename is done.
    EXPECT_TRUE(TemporaryCopies(folder / "players/a.pla").empty());
    std::string text;
    EXPECT_EQ(ReadPlayerFile(PlayerFilePath("a.pla"), text), FileRead::Read);
    // Reading returns the stored bytes as they are, CRLF included.
    EXPECT_EQ(text, "1\r\nnew\r\n(x\r\n )");
}

TEST_F(PlayerFileIo, WhatACrashLeftUnderTheTemporaryNameIsReplacedNotFollowed) {
    ASSERT_TRUE(CreatePlayerFileFolder());
    folder.Write("elsewhere", "keep");
    // A symlink named a.pla.tmp points outside the folder. The write must still succeed, and the
    // symlink's target must keep "keep".
    std::filesystem::create_symlink(folder / "elsewhere", folder / "players/a.pla.tmp");
    ASSERT_TRUE(WritePlayerFile(PlayerFilePath("a.pla"), "new"));
    EXPECT_EQ(ReadFileBytes(folder / "players/a.pla"), "new");
    EXPECT_EQ(ReadFileBytes(folder / "elsewhere"), "keep");
}

TEST_F(PlayerFileIo, AFailedWriteKeepsTheOldFileAndIsLogged) {
    ASSERT_TRUE(CreatePlayerFileFolder());
    // A name with room for itself but not for the writer's temporary name beside it: the
    // temporary file cannot be made, whoever runs the test.
    const std::string name = std::string(250, 'a') + ".pla";
    folder.Write("players/" + name, "old");
    // LogCapture collects what is logged while it lives, so the failure message can be checked.
    LogCapture log;
    EXPECT_FALSE(WritePlayerFile(PlayerFilePath(name), "new"));
    EXPECT_EQ(ReadFileBytes(folder / ("players/" + name)), "old");
    EXPECT_NE(log.Text().find("Player file not saved: Cannot create"), std::string::npos)
        << log.Text();
    // A failed create must leave no partial temporary copy behind.
    EXPECT_TRUE(TemporaryCopies(folder / ("players/" + name)).empty());
}

// Each writer names its temporary copy its own way, so that two processes writing one folder
// never write into or rename each other's copy.
TEST_F(PlayerFileIo, EveryWriteHasATemporaryNameOfItsOwn) {
    const std::string path = folder / "players/a.pla";
    const std::string first = TemporaryNameFor(path);
    const std::string second = TemporaryNameFor(path);
    // Two calls from one process must differ, so the name holds a per-call part after the process
    // id.
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        EXPECT_TRUE(name.starts_with(path + "." + std::to_string(::getpid()) + "."));
        EXPECT_TRUE(name.ends_with(".tmp"));
    }
}

// A write that fails keeps its text: the player is told, when the game ends or goes back to the
// main menu, of every file still unwritten then, after one more try of each; a file written since,
// or written at that try, is not told.
TEST_F(PlayerFileIo, ProgressThatCouldNotBeWrittenIsTriedOnceMoreAndToldWithTheFile) {
    ASSERT_TRUE(CreatePlayerFileFolder());
    // Failures recorded by earlier tests are dropped so that this test starts counting from zero.
    ForgetPlayerFileWriteFailures();
    // The message box answer is preset and shown messages are recorded through the seams, so no
    // real dialog waits for a user.
    Seams().messageBoxAnswer = MessageBoxAnswer::Ok;
    Seams().messageBoxesShown.clear();
    // With nothing unwritten, it returns false and shows nothing.
    EXPECT_FALSE(TellUnwrittenProgress(ProgressAt::MainMenu));
    // A folder in place of a player file: the new file cannot be renamed over it.
    folder.MakeFolder("players/a.sav");
    folder.MakeFolder("players/b.sav");
    folder.MakeFolder("players/c.pla");
    EXPECT_FALSE(WritePlayerFile(PlayerFilePath("a.sav"), "a1"));
    EXPECT_FALSE(WritePlayerFile(PlayerFilePath("b.sav"), "b1\n"));
    EXPECT_FALSE(WritePlayerFile(PlayerFilePath("c.pla"), "c1"));
    // Only the first failure opens a message box. Later failures are just added to the list.
    EXPECT_EQ(Seams().messageBoxesShown.size(), 1u); // the first failure only
    EXPECT_EQ(UnwrittenPlayerFiles().size(), 3u);
    // Written after all, and room made for another: neither is at risk any more.
    std::filesystem::remove(folder / "players/c.pla");
    // A successful write of c takes c off the list. Removing b's folder lets the retry at the next
    // check succeed.
    ASSERT_TRUE(WritePlayerFile(PlayerFilePath("c.pla"), "c2"));
    std::filesystem::remove(folder / "players/b.sav");

    Seams().messageBoxesShown.clear();
    EXPECT_TRUE(TellUnwrittenProgress(ProgressAt::MainMenu));
    // The retry wrote b's kept text, with its LF turned into CRLF, so b is no longer at risk.
    EXPECT_EQ(ReadFileBytes(folder / "players/b.sav"), "b1\r\n");
    EXPECT_EQ(UnwrittenPlayerFiles(), std::vector<std::string>{PlayerFilePath("a.sav")});
    ASSERT_EQ(Seams().messageBoxesShown.size(), 1u);
    const std::string& menu = Seams().messageBoxesShown[0];
    EXPECT_TRUE(menu.starts_with("Saving failed: Your progress could not be saved")) << menu;
    EXPECT_NE(menu.find("a.sav"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("b.sav"), std::string::npos) << menu;
    EXPECT_NE(menu.find("kept only while the game runs"), std::string::npos) << menu;

    // The game-end message uses different wording from the main-menu one, which asserts "kept only
    // while the game runs".
    EXPECT_TRUE(TellUnwrittenProgress(ProgressAt::GameEnd));
    ASSERT_EQ(Seams().messageBoxesShown.size(), 2u);
    EXPECT_NE(Seams().messageBoxesShown[1].find("lost when the game ends"), std::string::npos);
    // A deleted file's progress is no one's any more.
    std::filesystem::remove(folder / "players/a.sav");
    // Deleting a file also drops its failure record, so the next check finds nothing to tell.
    EXPECT_TRUE(DeletePlayerFile(PlayerFilePath("a.sav")));
    EXPECT_FALSE(TellUnwrittenProgress(ProgressAt::GameEnd));
    EXPECT_EQ(Seams().messageBoxesShown.size(), 2u);
    ForgetPlayerFileWriteFailures();
    // The failure record and the seams are cleared so that later tests see neither.
    ResetSeams();
}

TEST_F(PlayerFileIo, ReadingFindsOnlyARegularFileAtTheExactPath) {
    ASSERT_TRUE(CreatePlayerFileFolder());
    std::string text;
    EXPECT_EQ(ReadPlayerFile(PlayerFilePath("none.pla"), text), FileRead::Missing);
    folder.MakeFolder("players/dir.pla");
    // A folder or a FIFO at the path counts as Failed, not Missing. Only an absent path is
    // Missing.
    EXPECT_EQ(ReadPlayerFile(PlayerFilePath("dir.pla"), text), FileRead::Failed);
    ASSERT_EQ(::mkfifo((folder / "players/pipe.pla").c_str(), 0600), 0);
    EXPECT_EQ(ReadPlayerFile(PlayerFilePath("pipe.pla"), text), FileRead::Failed);

    std::string bytes;
    std::string error;
    folder.Write("big", std::string(100, 'x'));
    // The size limit is inclusive: a 100-byte file fails with a limit of 99, with "too large" in
    // the error, and reads with a limit of 100.
    EXPECT_EQ(ReadRegularFile(folder / "big", 99, bytes, error), FileRead::Failed);
    EXPECT_NE(error.find("too large"), std::string::npos);
    EXPECT_EQ(ReadRegularFile(folder / "big", 100, bytes, error), FileRead::Read);
    EXPECT_EQ(bytes.size(), 100u);
}

TEST_F(PlayerFileIo, DeletingAMissingFileIsNoFailure) {
    ASSERT_TRUE(CreatePlayerFileFolder());
    // Deleting a file that is not there returns true. Deleting a folder at the path returns false.
    EXPECT_TRUE(DeletePlayerFile(PlayerFilePath("none.sav")));
    ASSERT_TRUE(WritePlayerFile(PlayerFilePath("a.sav"), "x"));
    EXPECT_TRUE(DeletePlayerFile(PlayerFilePath("a.sav")));
    EXPECT_FALSE(std::filesystem::exists(folder / "players/a.sav"));
    folder.MakeFolder("players/dir.sav");
    EXPECT_FALSE(DeletePlayerFile(PlayerFilePath("dir.sav")));
}

} // namespace
