// The board reader of the grid mini-games: the header words in order, the shape, the rows and
// their letters, and the exact texts of its errors.

#include "puzzles/BoardFile.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fixture: each test works in its own temporary folder, with "data" as the data folder and a pack
// mounted, and every case writes data/board.txt and reads it back as board.txt.
class BoardFileTest : public testing::Test {
protected:
    // The data folder is created before Files is pointed at it.
    void SetUp() override {
        folder.MakeFolder("data");
        Files.SetDataFolder("data");
        Files.MountPack("pack.boo");
    }

    // Each call overwrites the single board file that every case reads.
    void WriteBoard(const std::string& text) const { folder.Write("data/board.txt", text); }

    // The error text of reading board.txt with the letters E and O; empty when it reads.
    std::string ErrorOf(const BoardLayout& layout, Board& board) const {
        // Only Exception is caught, so any other exception type escapes and fails the test instead
        // of becoming an error text.
        try {
            ReadBoardFile("board.txt", layout, board);
        } catch (const Exception& error) {
            return error.Text();
        }
        return "";
    }

    TempFolder folder{TempFolder::Enter::Yes};
    // The default layout: no header words beyond the four fixed ones, a BOARD_SHAPE section
    // required, and only the letters E and O accepted.
    BoardLayout blocks{{}, true, "EO"};
};

// The four fixed words in the order the reader demands them; most cases append to this.
const char* const kHeader = "offsetX: 100\noffsetY: 50\nColumns: 3\nRows: 2\n";

TEST_F(BoardFileTest, ReadsTheHeaderAndTheRowsOfAValidBoard) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> cells;
    };
    // The expected rows show what is normalised: lower-case letters come back upper case, CR LF
    // endings are accepted, and "EEOEE" followed by 5000 x's is cut to its first 3 letters, "EEO".
    const std::vector<Case> cases = {
        {"minimal", std::string(kHeader) + "BOARD_SHAPE:\nEOE\nOEE\n", {"EOE", "OEE"}},
        {"lower case", std::string(kHeader) + "BOARD_SHAPE:\neoE\noee\n", {"EOE", "OEE"}},
        {"CR LF",
         "offsetX: 100\r\noffsetY: 50\r\nColumns: 3\r\nRows: 2\r\nBOARD_SHAPE:\r\nEOE\r\n"
         "OEE\r\n",
         {"EOE", "OEE"}},
        {"a long row is cut",
         std::string(kHeader) + "BOARD_SHAPE:\nEEOEE" + std::string(5000, 'x') + "\nOEE",
         {"EEO", "OEE"}},
        {"a 20-character header",
         "offsetX:         100\noffsetY: 50\nColumns: 3\nRows: 2\n"
         "BOARD_SHAPE:\nEOE\nOEE\n",
         {"EOE", "OEE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBoard(c.text);
        // A fresh Board for each case, so no value carries over from the previous case.
        Board board;
        // An ASSERT inside the loop returns from the whole test, so the cases after a failing one
        // are not checked.
        ASSERT_EQ(ErrorOf(blocks, board), "");
        EXPECT_EQ(board.offsetX, 100);
        EXPECT_EQ(board.offsetY, 50);
        EXPECT_EQ(board.columns, 3);
        EXPECT_EQ(board.rows, 2);
        EXPECT_EQ(board.cells, c.cells);
    }
}

// One column and one row is the lower end of the 1 to 64 range that the fault cases enforce.
TEST_F(BoardFileTest, AOneByOneBoardIsLegal) {
    WriteBoard("offsetX: 7\noffsetY: 9\nColumns: 1\nRows: 1\nBOARD_SHAPE:\nO\n");
    Board board;
    ASSERT_EQ(ErrorOf(blocks, board), "");
    EXPECT_EQ(board.Cell(0, 0), 'O');
    EXPECT_EQ(board.offsetX, 7);
}

TEST_F(BoardFileTest, FaultsStopWithTheirTexts) {
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        std::string error;
    };
    // A number must be read whole: "1e39" and "2.5" are rejected as a whole, not cut to 1 or 2;
    // one beyond 32 bits is reported as too large or too small; and trailing text such as " px"
    // makes it not a whole number even when it is also too large.
    const std::vector<Case> cases = {
        {"no file", "", "Can't find file board.txt"},
        {"Columns on line 2", "offsetX: 1\nColumns: 3\nRows: 2\n",
         "board.txt: Expected: \"offsetY:\". Columns: found instead."},
        {"no shape word", std::string(kHeader) + "SHAPE:\nEOE\nOEE\n",
         "board.txt: Expected: \"BOARD_SHAPE:\". SHAPE: found instead."},
        {"an unknown letter", std::string(kHeader) + "BOARD_SHAPE:\nExE\nOEE\n",
         "board.txt: Wrong map tile definition"},
        {"a short row", std::string(kHeader) + "BOARD_SHAPE:\nEOE\nOE\n",
         "board.txt: row 2 has 2 of 3 letters"},
        {"a missing row", std::string(kHeader) + "BOARD_SHAPE:\nEOE\n",
         "board.txt: row 2 of 2 is missing"},
        {"no columns", "offsetX: 1\noffsetY: 1\nColumns: 0\nRows: 2\nBOARD_SHAPE:\n",
         "board.txt: Columns 0 outside 1 to 64"},
        {"negative rows", "offsetX: 1\noffsetY: 1\nColumns: 2\nRows: -1\nBOARD_SHAPE:\n",
         "board.txt: Rows -1 outside 1 to 64"},
        {"a huge board", "offsetX: 1\noffsetY: 1\nColumns: 100000\nRows: 2\nBOARD_SHAPE:\n",
         "board.txt: Columns 100000 outside 1 to 64"},
        // A number is read whole or not at all: its longest start would be another board.
        {"columns past every number", "offsetX: 1\noffsetY: 1\nColumns: 1e39\nRows: 2\n",
         "board.txt: \"Columns:\" 1e39 is not a whole number"},
        {"a fraction of a row", "offsetX: 1\noffsetY: 1\nColumns: 2\nRows: 2.5\n",
         "board.txt: \"Rows:\" 2.5 is not a whole number"},
        // A whole number beyond its field is said to be so, not to be no number.
        {"an offset past 32 bits", "offsetX: 4294967297\noffsetY: 1\nColumns: 2\nRows: 2\n",
         "board.txt: \"offsetX:\" 4294967297 is too large: at most 2147483647"},
        {"columns past every integer", "offsetX: 1\noffsetY: 1\nColumns: 99999999999999999999\n",
         "board.txt: \"Columns:\" 99999999999999999999 is too large: at most 2147483647"},
        {"rows with a plus sign past 32 bits",
         "offsetX: 1\noffsetY: 1\nColumns: 2\nRows: +99999999999\n",
         "board.txt: \"Rows:\" +99999999999 is too large: at most 2147483647"},
        {"an offset below 32 bits", "offsetX: 1\noffsetY: -99999999999\nColumns: 2\nRows: 2\n",
         "board.txt: \"offsetY:\" -99999999999 is too small: at least -2147483648"},
        {"too large with a word after it", "offsetX: 99999999999 px\noffsetY: 1\n",
         "board.txt: \"offsetX:\" 99999999999 px is not a whole number"},
        {"a word after the number", "offsetX: 1\noffsetY: 1 px\nColumns: 2\nRows: 2\n",
         "board.txt: \"offsetY:\" 1 px is not a whole number"},
        {"a word for a number", "offsetX: one\noffsetY: 1\nColumns: 2\nRows: 2\n",
         "board.txt: \"offsetX:\" one is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case so that a case with empty text finds no file;
        // removing a file that does not exist is not an error.
        std::filesystem::remove(folder / "data/board.txt");
        if (!c.text.empty()) {
            WriteBoard(c.text);
        }
        Board board;
        EXPECT_EQ(ErrorOf(blocks, board), c.error);
    }
}

TEST_F(BoardFileTest, AGameAddsItsOwnHeaderWordsInOrder) {
    int32_t spots = 0;
    float maxTime = 0.0f;
    // Extra words are read after the four fixed words and before BOARD_SHAPE, in the order listed,
    // each into the caller's variable, whether a float or an int.
    const BoardLayout moles{{{"MaxTime:", &maxTime}, {"MaxSpots:", &spots}}, true, "EO"};
    WriteBoard(std::string(kHeader) + "MaxTime: 12.5\nMaxSpots: 4\nBOARD_SHAPE:\nEEE\nEEE\n");
    Board board;
    ASSERT_EQ(ErrorOf(moles, board), "");
    EXPECT_FLOAT_EQ(maxTime, 12.5f);
    EXPECT_EQ(spots, 4);

    // Out of order, the first word that does not fit is named.
    WriteBoard(std::string(kHeader) + "MaxSpots: 4\nMaxTime: 12.5\nBOARD_SHAPE:\nEEE\nEEE\n");
    // The same board is reused; reading stops at the first word out of order, so MaxSpots is named
    // rather than MaxTime being reported missing.
    EXPECT_EQ(ErrorOf(moles, board), "board.txt: Expected: \"MaxTime:\". MaxSpots: found instead.");

    // A file without a shape ends after its header; a word without its number keeps the field.
    int32_t patternSize = 3;
    float speed = 0.0f;
    // The false means no BOARD_SHAPE section follows, so the file ends after Speed.
    const BoardLayout notes{{{"PatternSize:", &patternSize}, {"Speed:", &speed}}, false, ""};
    WriteBoard(std::string(kHeader) + "PatternSize:\nSpeed: 1.25\n");
    ASSERT_EQ(ErrorOf(notes, board), "");
    EXPECT_EQ(patternSize, 3);
    EXPECT_FLOAT_EQ(speed, 1.25f);

    // A game's numbers are read as whole as the others: a decimal one finite, and one beyond a
    // decimal's range said to be so.
    const std::vector<std::pair<std::string, std::string>> speeds = {
        {"1e39", "is too large: at most 3.4028235e+38"},
        {"-1e39", "is too small: at least -3.4028235e+38"},
        {"nan", "is not a number"},
        {"inf", "is not a number"},
        {"1.5s", "is not a number"},
        {"1e39s", "is not a number"},
    };
    // Each value follows a valid PatternSize, so the error can only come from Speed; its text is
    // the file, the quoted word, the value as written and the reason, with the float limits of
    // ±3.4028235e+38, and nan or inf rejected outright.
    for (const auto& [written, error] : speeds) {
        SCOPED_TRACE(written);
        WriteBoard(std::string(kHeader) + "PatternSize: 3\nSpeed: " + written + "\n");
        EXPECT_EQ(ErrorOf(notes, board), "board.txt: \"Speed:\" " + written + " " + error);
    }
}

} // namespace
