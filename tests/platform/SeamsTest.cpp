#include "platform/os/Seams.h"

#include "platform/os/DiskFiles.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Window.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

class SeamsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetSeams(); }
    void TearDown() override {
        unsetenv("ORVEX_DESKTOP");
        unsetenv("ORVEX_MESSAGE_BOX");
        unsetenv("ORVEX_SOUNDS");
        unsetenv("ORVEX_KILL_AT_WRITE");
        unsetenv("ORVEX_WRITES");
        unsetenv("ORVEX_WINDOW_STATE");
        unsetenv("ORVEX_WRITTEN");
        unsetenv("ORVEX_MINI_GAMES");
        ResetSeams();
    }
};

TEST_F(SeamsTest, DesktopFromTheEnvironment) {
    struct Case {
        const char* text;
        bool valid;
        int width, height;
        bool rotated;
    };
    const Case cases[] = {
        {"1280x1024", true, 1280, 1024, false}, {"800x600r", true, 800, 600, true},
        {"1280x", false, 0, 0, false},          {"x1024", false, 0, 0, false},
        {"0x600", false, 0, 0, false},          {"1280x1024z", false, 0, 0, false},
        {"99999999999x2", false, 0, 0, false},  {"", false, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResetSeams();
        setenv("ORVEX_DESKTOP", c.text, 1);
        const std::vector<std::string> malformed = ReadSeamsFromEnvironment();
        ASSERT_EQ(Seams().desktop.has_value(), c.valid);
        if (c.valid) {
            EXPECT_TRUE(malformed.empty());
            EXPECT_EQ(Seams().desktop->width, c.width);
            EXPECT_EQ(Seams().desktop->height, c.height);
            EXPECT_EQ(Seams().desktop->rotated, c.rotated);
            EXPECT_EQ(DesktopDisplayMode()->width, c.width);
        } else {
            EXPECT_THAT(malformed, ::testing::ElementsAre("ORVEX_DESKTOP"));
        }
    }
}

TEST_F(SeamsTest, NothingInTheEnvironmentSetsNothing) {
    EXPECT_TRUE(ReadSeamsFromEnvironment().empty());
    EXPECT_FALSE(Seams().desktop);
    EXPECT_FALSE(Seams().messageBoxAnswer);
}

// The sound record gets one line per start, with its pass, written at once; a file that cannot
// be written is a malformed variable, and nothing is recorded.
TEST_F(SeamsTest, TheSoundRecordListsEachStartWithItsPass) {
    TempFolder folder;
    const std::string record = folder / "sounds.txt";
    setenv("ORVEX_SOUNDS", record.c_str(), 1);
    ASSERT_TRUE(ReadSeamsFromEnvironment().empty());
    Seams().pass = 12;
    NoteSoundStarted("music", "snd/music/wood.ogg");
    Seams().pass = 40;
    NoteSoundStarted("sound", "pick1");
    EXPECT_EQ(ReadFileBytes(record), "12 music snd/music/wood.ogg\n40 sound pick1\n");

    ResetSeams();
    setenv("ORVEX_SOUNDS", folder.Path().c_str(), 1);
    EXPECT_THAT(ReadSeamsFromEnvironment(), ::testing::ElementsAre("ORVEX_SOUNDS"));
    NoteSoundStarted("sound", "pick1");
}

// The record of the mini-games gets the generator's state at each load, with its pass, taken
// after a game-seed that waited has restarted it, and each end; a file that cannot be written is
// a malformed variable.
TEST_F(SeamsTest, TheMiniGameRecordListsTheGeneratorAsEachLoadsAndItsEnd) {
    TempFolder folder;
    const std::string record = folder / "game_seeds.txt";
    setenv("ORVEX_MINI_GAMES", record.c_str(), 1);
    ASSERT_TRUE(ReadSeamsFromEnvironment().empty());
    uint32_t generator = 1234;
    Seams().reseed = [&](uint32_t seed) { generator = seed; };
    Seams().randomState = [&] { return generator; };
    Seams().pass = 699;
    NoteMiniGameLoading();
    Seams().pass = 1362;
    Seams().miniGameSeed = 4000000000u;
    NoteMiniGameLoading();
    Seams().pass = 1656;
    NoteMiniGameEnded();
    EXPECT_EQ(ReadFileBytes(record), "699 load 1234\n1362 load 4000000000\n1656 end\n");
    EXPECT_FALSE(Seams().miniGameSeed);

    ResetSeams();
    setenv("ORVEX_MINI_GAMES", folder.Path().c_str(), 1);
    EXPECT_THAT(ReadSeamsFromEnvironment(), ::testing::ElementsAre("ORVEX_MINI_GAMES"));
    NoteMiniGameLoading();
    NoteMiniGameEnded();
}

// The window report gets one line per thing told, with its pass, written at once; a file that
// cannot be written is a malformed variable.
TEST_F(SeamsTest, TheWindowReportListsEachLineWithItsPass) {
    TempFolder folder;
    const std::string record = folder / "window.txt";
    setenv("ORVEX_WINDOW_STATE", record.c_str(), 1);
    ASSERT_TRUE(ReadSeamsFromEnvironment().empty());
    Seams().pass = 3;
    Seams().windowReport("full-screen shown");
    Seams().pass = 262;
    Seams().messageBoxAnswer = MessageBoxAnswer::Ok;
    ShowMessageBox(nullptr, "Your progress could not be saved.", "Saving failed",
                   MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    EXPECT_EQ(ReadFileBytes(record), "3 full-screen shown\n262 box Saving failed\n");

    ResetSeams();
    setenv("ORVEX_WINDOW_STATE", folder.Path().c_str(), 1);
    EXPECT_THAT(ReadSeamsFromEnvironment(), ::testing::ElementsAre("ORVEX_WINDOW_STATE"));
    EXPECT_FALSE(Seams().windowReport);
}

TEST_F(SeamsTest, MessageBoxesTakeTheSeamsAnswerUnshown) {
    setenv("ORVEX_MESSAGE_BOX", "yes", 1);
    ASSERT_TRUE(ReadSeamsFromEnvironment().empty());
    EXPECT_EQ(ShowMessageBox(nullptr, "Exit to Windows?", "Quit", MessageBoxButtons::YesNo,
                             MessageBoxIcon::None),
              MessageBoxAnswer::Yes);
    // A box with only OK answers OK whatever the seam says.
    EXPECT_EQ(ShowMessageBox(nullptr, "Could Not Release hWnd.", "SHUTDOWN ERROR",
                             MessageBoxButtons::Ok, MessageBoxIcon::Information),
              MessageBoxAnswer::Ok);
    Seams().messageBoxAnswer = MessageBoxAnswer::No;
    EXPECT_EQ(ShowMessageBox(nullptr, "Exit to Windows?", "Quit", MessageBoxButtons::YesNo,
                             MessageBoxIcon::None),
              MessageBoxAnswer::No);
    EXPECT_THAT(Seams().messageBoxesShown,
                ::testing::ElementsAre("Quit: Exit to Windows?",
                                       "SHUTDOWN ERROR: Could Not Release hWnd.",
                                       "Quit: Exit to Windows?"));

    setenv("ORVEX_MESSAGE_BOX", "maybe", 1);
    EXPECT_THAT(ReadSeamsFromEnvironment(), ::testing::ElementsAre("ORVEX_MESSAGE_BOX"));
}

// The desktop's box takes Enter as its default button whatever else is held, and Enter with Alt
// held is the game's own full-screen key: it says Yes to no question. Any other answer stands.
TEST_F(SeamsTest, TheEnterOfAltEnterAnswersNoQuestion) {
    struct Case {
        MessageBoxAnswer chosen;
        MessageBoxButtons buttons;
        bool altHeld;
        MessageBoxAnswer taken;
    };
    const Case cases[] = {
        {MessageBoxAnswer::Yes, MessageBoxButtons::YesNo, true, MessageBoxAnswer::No},
        {MessageBoxAnswer::Yes, MessageBoxButtons::YesNo, false, MessageBoxAnswer::Yes},
        {MessageBoxAnswer::No, MessageBoxButtons::YesNo, true, MessageBoxAnswer::No},
        {MessageBoxAnswer::Ok, MessageBoxButtons::Ok, true, MessageBoxAnswer::Ok},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnswerTaken(c.chosen, c.buttons, c.altHeld), c.taken);
    }
    // A scripted run's boxes answered so: "Exit to the desktop?" is not agreed to; an OK box
    // closes.
    setenv("ORVEX_MESSAGE_BOX", "alt+enter", 1);
    ASSERT_TRUE(ReadSeamsFromEnvironment().empty());
    EXPECT_EQ(ShowMessageBox(nullptr, "Exit to the desktop?", "Quit", MessageBoxButtons::YesNo,
                             MessageBoxIcon::None),
              MessageBoxAnswer::No);
    EXPECT_EQ(ShowMessageBox(nullptr, "Your progress could not be saved.", "Saving failed",
                             MessageBoxButtons::Ok, MessageBoxIcon::Warning),
              MessageBoxAnswer::Ok);
    EXPECT_EQ(Seams().messageBoxesShown.size(), 2u);
}

// A scripted run stops itself at a step of a file's write, from the pass on, as a crash would:
// before the write, with the new text complete in the temporary file, or with it in place.
// Writes of other files, and of the file before the pass, go on.
TEST_F(SeamsTest, AKillAtAWriteEndsTheRunThereFromThePassOn) {
    struct Case {
        const char* step;
        const char* inPlace;   // the file after the kill
        const char* temporary; // the temporary file after the kill; null: none
    };
    const Case cases[] = {
        {"before", "earlier", nullptr},
        {"temporary", "earlier", "last"},
        {"after", "last", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TempFolder folder;
        const std::string profile = folder / "0.pla";
        EXPECT_EXIT(
            {
                setenv("ORVEX_KILL_AT_WRITE", (std::string("5:0.pla:") + c.step).c_str(), 1);
                if (!ReadSeamsFromEnvironment().empty()) {
                    std::_Exit(2);
                }
                std::string error;
                Seams().pass = 4;
                ReplaceFileAtomically(profile, "earlier", error);
                Seams().pass = 5;
                ReplaceFileAtomically(folder / "0.sav", "other", error);
                ReplaceFileAtomically(profile, "last", error);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(ReadFileBytes(profile), c.inPlace);
        EXPECT_EQ(ReadFileBytes(folder / "0.sav"), "other");
        const std::vector<std::string> left = TemporaryCopies(profile);
        EXPECT_EQ(left.size(), c.temporary != nullptr ? 1u : 0u);
        if (c.temporary != nullptr && left.size() == 1) {
            EXPECT_EQ(ReadFileBytes(left[0]), c.temporary);
        }
    }
}

// Counted over every file's writes, a write is named by its number alone, as the record of the
// writes numbers them: the kill falls at that one, whatever file and pass it has.
TEST_F(SeamsTest, AKillAtTheNthWriteFallsAtTheWriteTheRecordNumbersSo) {
    TempFolder folder;
    const std::string record = folder / "writes.txt";
    EXPECT_EXIT(
        {
            setenv("ORVEX_KILL_AT_WRITE", "#3:temporary", 1);
            setenv("ORVEX_WRITES", record.c_str(), 1);
            if (!ReadSeamsFromEnvironment().empty()) {
                std::_Exit(2);
            }
            std::string error;
            Seams().pass = 4;
            ReplaceFileAtomically(folder / "0.pla", "first", error);
            Seams().pass = 7;
            ReplaceFileAtomically(folder / "0.sav", "second", error);
            ReplaceFileAtomically(folder / "0.pla", "third", error);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadFileBytes(record), "1 4 0.pla\n2 7 0.sav\n3 7 0.pla\n");
    EXPECT_EQ(ReadFileBytes(folder / "0.pla"), "first");
    const std::vector<std::string> left = TemporaryCopies(folder / "0.pla");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ReadFileBytes(left[0]), "third");
}

// Each write's file as it ended, kept by the write's number: the later writes of one file do not
// replace the earlier copies, and a write that never ends leaves no copy.
TEST_F(SeamsTest, TheWrittenFolderKeepsEveryWriteByItsNumber) {
    TempFolder folder;
    const std::string copies = folder / "copies";
    std::filesystem::create_directory(copies);
    EXPECT_EXIT(
        {
            setenv("ORVEX_KILL_AT_WRITE", "#3:temporary", 1);
            setenv("ORVEX_WRITTEN", copies.c_str(), 1);
            if (!ReadSeamsFromEnvironment().empty()) {
                std::_Exit(2);
            }
            std::string error;
            ReplaceFileAtomically(folder / "0.pla", "first", error);
            ReplaceFileAtomically(folder / "0.pla", "second", error);
            ReplaceFileAtomically(folder / "0.sav", "third", error);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadFileBytes(copies + "/1.0.pla"), "first");
    EXPECT_EQ(ReadFileBytes(copies + "/2.0.pla"), "second");
    EXPECT_FALSE(std::filesystem::exists(copies + "/3.0.sav"));

    setenv("ORVEX_WRITTEN", (folder / "missing").c_str(), 1);
    EXPECT_THAT(ReadSeamsFromEnvironment(), ::testing::ElementsAre("ORVEX_WRITTEN"));
}

TEST_F(SeamsTest, AKillAtAWriteNeedsAPassAFileNameAndAStep) {
    for (const char* text :
         {"5:0.pla", "5:0.pla:during", "x:0.pla:after", "5::after", "5:saves/0.pla:after", "",
          "#0:after", "#x:after", "#2", "#2:0.pla:after"}) {
        SCOPED_TRACE(text);
        ResetSeams();
        setenv("ORVEX_KILL_AT_WRITE", text, 1);
        EXPECT_THAT(ReadSeamsFromEnvironment(), ::testing::ElementsAre("ORVEX_KILL_AT_WRITE"));
    }
}

} // namespace
