// Boards and mini-game scenes that could never be won, and board files read wrongly: each is a
// definition error that names its file.

#include "tests/puzzles/PuzzleFixture.h"
#include "tests/support/TestData.h"
#include "ui/ModalProcesses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Four manager definitions, one for each game under test; a case picks the one that reads its
// board by the first word of its scene line, such as Maze or Band.
const char* const kUnwinnableDefinitions = "(Maze SlyderMngr (KEYB))\n"
                                           "(Hall LaserPuzzleMngr (KEYB ()) (Data))\n"
                                           "(Mole WhackAMoleMngr (KEYB ()))\n"
                                           "(Band RockbandMngr (POSI))\n";

// Every board opens with the same offsets and only the grid size changes: Header(3, 2) yields
// "Columns: 3" and "Rows: 2", each line ending in a newline.
std::string Header(int columns, int rows) {
    return "offsetX: 100\noffsetY: 100\nColumns: " + std::to_string(columns) +
           "\nRows: " + std::to_string(rows) + "\n";
}

class UnwinnableBoards : public PuzzleTest {};

TEST_F(UnwinnableBoards, AreRefusedNamingTheirFile) {
    struct Case {
        const char* name;
        const char* manager; // the definition that reads the board
        std::string board;
        std::string error; // after the file's name and ": "
    };
    // Every case writes the same board path, so each one overwrites the last; the first three
    // boards read correctly but break a game's own rule, and the last three fail in the reader.
    const Case cases[] = {
        {"a maze without its drop", "Maze", Header(3, 2) + "BOARD_SHAPE:\nBEE\nOOT\n",
         "the ball slider's board has no drop cell \"D\""},
        {"no spot at all", "Mole",
         Header(3, 2) + "MaxTime: 2\nMaxSpots: 1\nBOARD_SHAPE:\nEEE\nEEE\n",
         "the whack-a-mole board has no spot \"S\""},
        {"two billion notes", "Band", Header(2, 4) + "PatternSize: 2000000000\nSpeed: 64\nNotes\n",
         "PatternSize 2000000000 is above 1000"},
        // The reader's own errors name the file as well.
        {"a header word misspelt", "Hall", Header(3, 2) + "BOARD_SHAPE;\nGEE\nELE\n",
         "Expected: \"BOARD_SHAPE:\". BOARD_SHAPE; found instead."},
        {"an unknown letter", "Maze", Header(3, 2) + "BOARD_SHAPE:\nBED\nOOX\n",
         "Wrong map tile definition"},
        {"a game's own header word missing", "Mole", Header(3, 2) + "MaxSpots: 1\nBOARD_SHAPE:\n",
         "Expected: \"MaxTime:\". MaxSpots: found instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteData("levels/boards/board.txt", c.board);
        // The scene names the board with backslashes while WriteData takes forward slashes, and
        // each error must start with the backslash form, the name as the scene gave it.
        EXPECT_EQ(ErrorOf([&] {
                      LoadMiniGame(kUnwinnableDefinitions,
                                   std::string("(") + c.manager +
                                       " (Data (definition levels\\boards\\board.txt)))");
                  }),
                  "levels\\boards\\board.txt: " + c.error);
    }
}

TEST_F(UnwinnableBoards, AMiniGameSceneCutDownToItsCommentIsRefused) {
    // A scene file holding only a comment line has no Objects list, which Create is expected to
    // refuse with a message naming that file.
    WriteData("levels/chest.txt", "# The chest's lock: three rings to turn.\n");
    EXPECT_EQ(ErrorOf([] { GameModalProc::Create("levels\\chest.txt", {}); }),
              "No Objects list in levels\\chest.txt");
}

} // namespace
