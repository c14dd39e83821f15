// The rhythm game: its board file, the notes' fall and the bottom that loses the game, the keys
// and their presses, pieces outliving their manager; played through the main loop, won and lost;
// and the organ that opens it: its refusals, its wins counted in flags, its loss.

#include "puzzles/Rockband.h"

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/Background.h"
#include "tests/puzzles/MiniGameHarness.h"
#include "tests/puzzles/PuzzleFixture.h"
#include "ui/UserInterface.h"
#include "world/FxParticles.h"
#include "world/GameModalDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each name is written as its own .wav and registered in a global sound set, so the counts of
// note1, note2, cannot and warning below are read against these names.
const std::vector<std::string> kRockbandSounds = {
    "game_won", "game_appear", "note1", "note2", "cannot", "warning", "tutorial_popup"};

// Two 64-pixel keys under the columns of a board at (400, 100), and notes that carry a sprite.
const char* const kRockbandDefinitions =
    "(RockbandObject (POSI) (SPRT))\n"
    "(Key RockbandKey (POSI) (KEYB) (SPRT (file gfx\\puzzles\\keys.ani))"
    " (COLI (left -32) (right 32) (top -32) (bottom 32)))\n"
    "(Band RockbandMngr (POSI))\n";

// Columns, rows 4, the pattern and the speed; each header line as given.
std::string BoardText(int columns, int notes, float speed, const std::string& lineEnd = "\n") {
    // Header keys in the order the broken-board cases expect them to be checked; std::to_string
    // prints a float with six decimals, so BoardText(3, 7, 96.0f) writes "Speed: 96.000000", which
    // the first test reads back as 96.
    return "offsetX: 400" + lineEnd + "offsetY: 100" + lineEnd +
           "Columns: " + std::to_string(columns) + lineEnd + "Rows: 4" + lineEnd +
           "PatternSize: " + std::to_string(notes) + lineEnd + "Speed: " + std::to_string(speed) +
           lineEnd + "Notes" + lineEnd;
}

// The keys at x 432 and 496 are the centres of columns 0 and 1 of a board at x 400 with 64-pixel
// cells (400 + 32 and 400 + 64 + 32); the definition path keeps its backslashes, and the expected
// error texts repeat it that way.
std::string BandScene(int version = 1) {
    return "(Key (POSI (position 432 420)) (Data (columnId 0)))\n"
           "(Key (POSI (position 496 420)) (Data (columnId 1)))\n"
           "(Band (Data (definition levels\\rock_board.txt) (version " +
           std::to_string(version) + ")))";
}

// The notes' pictures and sparks, written by the fixture's writer.
template <typename Write>
void WriteNoteArt(Write write) {
    // Both note pictures are written, so a board of either version finds its animation; write is
    // any callable taking a name and a text, which lets RockbandTest and RockbandProof pass their
    // own WriteData.
    write("gfx/puzzles/rockband_object.ani", "(emptyAnim note)\n");
    write("gfx/puzzles/rockband2/objects.ani", "(emptyAnim note)\n");
    write("gfx/fx/collectible3.prt", "(max_parts 4)\n(flow 0 10)\n");
    std::string keys;
    for (const char* look : {"key0", "key0_pressed", "key1", "key1_pressed"}) {
        // Each key look is one 64 x 64 frame, the same size as the keys' collision box of -32..32.
        keys += std::string("(fileAnim ") + look + " (frame gfx\\keys.png 0 0 64 64 0 0))\n";
    }
    write("gfx/puzzles/keys.ani", keys);
    write("gfx/interface/dialog_window/dialog_window.ani", "(emptyAnim idle)\n");
}

class RockbandTest : public PuzzleTest {
protected:
    // PuzzleTest::SetUp has already written and loaded a sounds.txt with its own four sounds; this
    // writes over that file with the rhythm game's sounds and loads it again.
    void SetUp() override {
        PuzzleTest::SetUp();
        std::string sets = "(set global";
        for (const std::string& sound : kRockbandSounds) {
            WriteData(sound + ".wav", sound);
            sets += " (" + sound + " " + sound + ".wav)";
        }
        WriteData("sounds.txt", sets + ")\n");
        Sounds.LoadDefinitions("sounds.txt");
        WriteNoteArt(
            [this](const std::string& name, const std::string& text) { WriteData(name, text); });
    }

    // The board file is written before the scene loads because the manager reads it during the
    // load, as the broken-board cases show by catching the error from LoadMiniGame; each call
    // replaces the previous ModalLevel.
    void LoadBand(const std::string& board, int version = 1) {
        WriteData("levels/rock_board.txt", board);
        LoadMiniGame(kRockbandDefinitions, BandScene(version));
    }

    // at(0) throws on an empty list, so these are only called while the manager and the keys
    // exist.
    RockbandMngr& Band() { return *All<RockbandMngr>().at(0); }
    RockbandKey& Key(std::size_t i) { return *All<RockbandKey>().at(i); }

    // A note made by the manager, then put at y in its column.
    RockbandObject& NoteAt(int32_t column, float y) {
        // notesToCreate is set to 1 so that SpawnNote makes a note; the column it picked is then
        // overwritten, and the note is moved to that column's top-cell x, with targetX set to the
        // same x, and to the wanted y.
        Band().notesToCreate = 1;
        Band().SpawnNote();
        RockbandObject& note = *Band().Notes().back();
        note.column = column;
        auto& position = note.RequireChunk<PositionChunk>(FourCC("POSI"));
        position.x = static_cast<float>(Band().CellAt(column, 0).x);
        position.y = y;
        note.targetX = position.x;
        return note;
    }

    static float Y(const RockbandObject& note) {
        return static_cast<const PositionChunk*>(note.GetChunk(FourCC("POSI"), 0))->y;
    }
};

TEST_F(RockbandTest, TheBoardGivesTheCellsThePatternAndTheSpeedAndHasNoShape) {
    // Both line endings are loaded in turn, so a board saved with CR LF must read exactly like one
    // with LF; CellAt(2, 3) works out as (400 + 2 * 64, 100 + 3 * 64) = (528, 292).
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF" : "LF");
        LoadBand(BoardText(3, 7, 96.0f, lineEnd));
        const RockbandMngr& band = Band();
        EXPECT_EQ(band.columns, 3);
        EXPECT_EQ(band.rows, 4);
        EXPECT_EQ(band.notesToCreate, 7);
        EXPECT_EQ(band.notesLeft, 7);
        EXPECT_FLOAT_EQ(band.speed, 96.0f);
        EXPECT_EQ(band.CellAt(0, 0).x, 400);
        EXPECT_EQ(band.CellAt(0, 0).y, 100);
        EXPECT_EQ(band.CellAt(2, 3).x, 400 + 2 * 64);
        EXPECT_EQ(band.CellAt(2, 3).y, 100 + 3 * 64);
        EXPECT_EQ(band.version, 1);
    }
}

TEST_F(RockbandTest, ABrokenBoardStopsTheLoadSayingWhatIsWrong) {
    struct Case {
        std::string board;
        std::string error;
    };
    // Every case below changes one thing in this good board and expects the exact exception text,
    // prefixed with the board path as the scene spells it.
    const std::string good = BoardText(2, 5, 64.0f);
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string board = good;
        // Each from text is present in the good board, so find always succeeds here; "Speed: 64"
        // matches the start of "Speed: 64.000000".
        board.replace(board.find(from), from.size(), to);
        return board;
    };
    const std::vector<Case> cases = {
        {replaced("offsetX:", "offsetx:"),
         "levels\\rock_board.txt: Expected: \"offsetX:\". offsetx: found instead."},
        {replaced("offsetY:", "Offset:"),
         "levels\\rock_board.txt: Expected: \"offsetY:\". Offset: found instead."},
        {replaced("Columns:", "Cols:"),
         "levels\\rock_board.txt: Expected: \"Columns:\". Cols: found instead."},
        {replaced("Rows:", "Lines:"),
         "levels\\rock_board.txt: Expected: \"Rows:\". Lines: found instead."},
        {replaced("PatternSize:", "Pattern:"),
         "levels\\rock_board.txt: Expected: \"PatternSize:\". Pattern: found instead."},
        {replaced("Speed:", "BOARD_SHAPE:"),
         "levels\\rock_board.txt: Expected: \"Speed:\". BOARD_SHAPE: found instead."},
        {replaced("Columns: 2", "Columns: 0"), "levels\\rock_board.txt: Columns 0 outside 1 to 64"},
        {replaced("Rows: 4", "Rows: -3"), "levels\\rock_board.txt: Rows -3 outside 1 to 64"},
        {replaced("Columns: 2", "Columns: 2000000000"),
         "levels\\rock_board.txt: Columns 2000000000 outside 1 to 64"},
        {replaced("Speed: 64", "Speed: -64"), "levels\\rock_board.txt: Speed -64 is not above 0"},
        {"offsetX: 400\n", "levels\\rock_board.txt: Expected: \"offsetY:\".  found instead."},
    };
    // The same board path is rewritten for each case and the scene loaded again, so a case that
    // failed to throw would be reported by ADD_FAILURE rather than carried into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        WriteData("levels/rock_board.txt", c.board);
        try {
            LoadMiniGame(kRockbandDefinitions, BandScene());
            ADD_FAILURE() << "the board was taken";
        } catch (const Exception& error) {
            EXPECT_EQ(std::string(error.Text()), c.error);
        }
    }
    // A board path that names no file stops the load with its own message, also as an Exception.
    try {
        LoadMiniGame(kRockbandDefinitions, "(Band (Data (definition levels\\none.txt)))");
        ADD_FAILURE() << "a missing board was taken";
    } catch (const Exception& error) {
        EXPECT_EQ(std::string(error.Text()), "Can't find file levels\\none.txt");
    }
}

TEST_F(RockbandTest, NotesComeEveryEightTenthsOfASecondInTheBoardsColumnsUntilThePatternIsMade) {
    // Speed 10 is slow: at 60 steps a second the 400 steps last about 6.7 s, enough for five notes
    // 0.8 s apart.
    LoadBand(BoardText(2, 5, 10.0f));
    std::vector<int> madeAt;
    std::size_t made = 0;
    for (int step = 1; step <= 400; ++step) {
        Step();
        const std::vector<RockbandObject*> notes = All<RockbandObject>();
        // A note counts as made on the step the number of notes grows; made is updated on every
        // step, so each new note is checked once, on its first step.
        if (notes.size() > made) {
            madeAt.push_back(step);
            const RockbandObject& note = *notes.back();
            EXPECT_TRUE(note.column == 0 || note.column == 1);
            // One cell below a board of four rows: 100 + 4 * 64 = 356.
            EXPECT_FLOAT_EQ(note.targetY, 100.0f + 4 * 64.0f) << "one cell below the board";
            EXPECT_FLOAT_EQ(note.speed, 10.0f);
            EXPECT_EQ(note.code, FourCC("PUZZ"));
            EXPECT_FLOAT_EQ(
                static_cast<const SpriteRenderChunk*>(note.GetChunk(FourCC("SPRT"), 0))->zOrder,
                355.0f);
        }
        made = notes.size();
    }
    // PatternSize 5 gives exactly five notes; no sixth appears in the steps after the pattern is
    // made.
    ASSERT_EQ(madeAt.size(), 5u);
    for (std::size_t i = 1; i < madeAt.size(); ++i) {
        // 0.8 s of count-down, and the step that makes the note.
        EXPECT_NEAR(madeAt[i] - madeAt[i - 1], 49, 1);
    }
}

TEST_F(RockbandTest, ANoteIsHittableInTheBottomTwoRowsAndLosesTheGameWithinFivePixels) {
    struct Case {
        float y;       // target 356
        bool hittable; // rows - 2 = 2: y above 228
        bool lost;
    };
    // Boundary pairs: 228 (100 + 2 * 64, the top of the third row) is not hittable and 229 is; 350
    // still falls, while 351, five pixels above the target 356, loses; a note already on 356 stays
    // put and loses nothing.
    const std::vector<Case> cases = {
        {200.0f, false, false}, {228.0f, false, false}, {229.0f, true, false},
        {350.0f, true, false},  {351.0f, true, true},   {356.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        LoadBand(BoardText(1, 5, 30.0f));
        RockbandObject& note = NoteAt(0, c.y);
        // The sound count is taken before the step, so a loss must add exactly one sound, the
        // warning.
        const std::size_t soundsBefore = PlayedFiles().size();
        // Update is called on the note directly rather than through Step, so only this note's
        // single step of kStep is measured; its return value is false once the note ends.
        const bool alive = note.Update(kStep);
        EXPECT_EQ(note.hittable, c.hittable);
        EXPECT_EQ(Band().failed, c.lost);
        EXPECT_EQ(alive, !c.lost);
        if (c.lost) {
            EXPECT_FLOAT_EQ(Y(note), 356.0f) << "put on the target";
            ASSERT_EQ(PlayedFiles().size(), soundsBefore + 1);
            EXPECT_EQ(PlayedFiles().back(), "warning");
        } else if (c.y < 356.0f) {
            EXPECT_FLOAT_EQ(Y(note), c.y + 30.0f * kStep) << "falls at the board's speed";
        } else {
            EXPECT_FLOAT_EQ(Y(note), 356.0f) << "a note standing on its target stays";
        }
    }
}

TEST_F(RockbandTest, AFastNoteNeverStepsPastTheBottom) {
    // At 100000 pixels a second one step covers about 1667 pixels, far past the target; the first
    // Update keeps the note alive and the next one ends it, so even this speed cannot fall through
    // without the loss.
    LoadBand(BoardText(1, 5, 100000.0f));
    RockbandObject& note = NoteAt(0, 100.0f);
    EXPECT_TRUE(note.Update(kStep));
    EXPECT_FALSE(note.Update(kStep)) << "the step after finds it at the bottom";
    EXPECT_TRUE(Band().failed);
}

TEST_F(RockbandTest, APressHitsEveryHittableNoteOfItsColumnAndNothingElse) {
    LoadBand(BoardText(2, 9, 10.0f));
    RockbandObject& low = NoteAt(0, 300.0f);
    RockbandObject& lower = NoteAt(0, 340.0f);
    RockbandObject& high = NoteAt(0, 120.0f);
    RockbandObject& other = NoteAt(1, 300.0f);
    // One Step lets each note's own Update set hittable before the press; notesLeft is then set to
    // 9 so the decrements can be counted from a known value.
    Step();
    ASSERT_TRUE(low.hittable && lower.hittable && other.hittable && !high.hittable);
    Band().notesLeft = 9;
    const std::size_t sparksBefore = All<FxParticles>().size();

    // Column 0 holds two hittable notes (300 and 340) and one that is not (120): both hittable
    // ones are hit together, giving two note1 sounds, two sparks and notesLeft 9 - 2 = 7.
    Band().PressColumn(0, false);
    EXPECT_EQ(Band().notesLeft, 7);
    EXPECT_EQ(Count(PlayedFiles(), "note1"), 2u);
    EXPECT_EQ(All<FxParticles>().size(), sparksBefore + 2);
    // The hit notes leave on the next Step, and the manager's own list drops them too, in the same
    // order as the level's.
    Step();
    const std::vector<RockbandObject*> left = All<RockbandObject>();
    EXPECT_EQ(left, (std::vector<RockbandObject*>{&high, &other}));
    EXPECT_EQ(Band().Notes(), left);

    // Quiet: the hit without its note.
    Band().PressColumn(1, true);
    EXPECT_EQ(Band().notesLeft, 6);
    EXPECT_EQ(Count(PlayedFiles(), "note2"), 0u);

    // A column without a hittable note: "cannot", nothing else.
    Band().PressColumn(0, false);
    EXPECT_EQ(Band().notesLeft, 6);
    EXPECT_EQ(PlayedFiles().back(), "cannot");
    EXPECT_FALSE(high.dead);
}

// With the keys at 440 and 488 and boxes of -32..32, their areas are 408..472 and 456..520, so a
// press at 464 lies on both.
TEST_F(RockbandTest, OfTwoKeysPressedInOneStepTheLaterWins) {
    WriteData("levels/rock_board.txt", BoardText(2, 5, 10.0f));
    // The keys overlap at (464, 420).
    LoadMiniGame(kRockbandDefinitions, "(Key (POSI (position 440 420)) (Data (columnId 0)))\n"
                                       "(Key (POSI (position 488 420)) (Data (columnId 1)))\n"
                                       "(Band (Data (definition levels\\rock_board.txt)))");
    RockbandObject& first = NoteAt(0, 330.0f);
    RockbandObject& second = NoteAt(1, 330.0f);
    // The Step before the press makes both notes hittable; the Step after it removes the hit note,
    // so only the column 0 note is left.
    Step();
    Press(464.0f, 420.0f);
    Step();
    EXPECT_FALSE(first.dead);
    EXPECT_EQ(All<RockbandObject>(), (std::vector<RockbandObject*>{&first}));
    EXPECT_EQ(Count(PlayedFiles(), "note2"), 1u);
    EXPECT_EQ(Count(PlayedFiles(), "note1"), 0u);
    (void)second;
}

TEST_F(RockbandTest, EachLookShowsAPressedKey) {
    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        LoadBand(BoardText(2, 5, 10.0f), version);
        // The sprite reference is taken once and read after each Step: the same key's chunk
        // changes its look.
        const auto& sprite =
            *static_cast<const SpriteRenderChunk*>(Key(1).GetChunk(FourCC("SPRT"), 0));
        Mouse.x = 496.0f;
        Mouse.y = 420.0f;
        // Only leftHeld is set, with no leftPressed: the look follows a held button over the key,
        // not a new press.
        Mouse.leftHeld = true;
        Step();
        EXPECT_TRUE(Key(1).pressedLook);
        if (version == 1) {
            EXPECT_TRUE(sprite.visible);
        } else {
            EXPECT_EQ(sprite.player.CurrentAnimName(), "key1");
        }
        // leftHeld is set again because Step clears the mouse buttons after each step.
        Mouse.x = 300.0f; // held away from the key
        Mouse.leftHeld = true;
        Step();
        EXPECT_FALSE(Key(1).pressedLook);
        if (version == 1) {
            EXPECT_FALSE(sprite.visible);
        } else {
            EXPECT_EQ(sprite.player.CurrentAnimName(), "key1_pressed");
        }
    }
}

TEST_F(RockbandTest, KeysAndNotesReadAManagerThatHasGoneAsFinished) {
    LoadBand(BoardText(2, 5, 10.0f));
    RockbandObject& note = NoteAt(0, 300.0f);
    RockbandKey& key = Key(0);
    // The manager is destroyed, then one Step runs the note's Update and RemoveDead, so the note
    // finds no manager and ends.
    ModalLevel->DestroyObject(&Band());
    Step();
    EXPECT_TRUE(All<RockbandObject>().empty()) << "the note ended";
    EXPECT_TRUE(key.manager.Finished(ModalLevel));
    // A press on the key of a finished game must play nothing, so the count is taken just before
    // it.
    const std::size_t soundsBefore = PlayedFiles().size();
    Press(432.0f, 420.0f);
    Step();
    EXPECT_EQ(PlayedFiles().size(), soundsBefore) << "a finished game takes no press";
    (void)note;

    // A note no manager made ends at once; a key without one only shows its look.
    LoadMiniGame(kRockbandDefinitions, "(Key (POSI (position 432 420)) (Data (columnId 0)))\n"
                                       "(RockbandObject (POSI (position 400 100)))");
    Step();
    EXPECT_TRUE(All<RockbandObject>().empty());
    Press(432.0f, 420.0f);
    EXPECT_FALSE(Key(0).manager.Finished(ModalLevel));
}

// The way out beside the board (a 400 x 300 backdrop about (512, 384): 312..712 x 234..534, and
// grown by 100 pixels 212..812 x 134..634): while the game runs and its board is shown, Escape or a
// left press outside the grown board above the HUD leaves it, unplayed: the close flag, the
// manager finished and the leave request at once, no win. A press on the board or beside it, over
// the HUD, before the board is shown, or once the game is over keeps it.
TEST_F(RockbandTest, TheWayOutLeavesARunningGameByEscapeOrAPressWellOutsideTheBoard) {
    // A 400 x 300 frame with its origin at (200, 150), so placed at (512, 384) it covers 312..712
    // x 234..534.
    WriteData("gfx/board.ani", "(fileAnim idle (frame gfx\\board.png 0 0 400 300 200 150))\n");
    const std::string definitions =
        std::string(kRockbandDefinitions) +
        "(Board Background (POSI (position 512 384)) (SPRT (file gfx\\board.ani) (animName idle))"
        " (COLI))\n(Out RockbandLeave (KEYB))\n";
    const auto load = [&] {
        WriteData("levels/rock_board.txt", BoardText(2, 3, 64.0f));
        LoadMiniGame(definitions, "(Board)\n" + BandScene() + "\n(Out)");
    };
    struct Case {
        const char* what;
        float x, y, alpha;
        bool over;
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"left of the board", 100, 300, 1.0f, false, true},
        {"above the board", 500, 120, 1.0f, false, true},
        {"on a key of the board", 432, 420, 1.0f, false, false},
        {"beside the board", 250, 300, 1.0f, false, false},
        {"over the HUD", 100, 750, 1.0f, false, false},
        {"before the board is shown", 100, 300, 0.5f, false, false},
        {"once the game is over", 100, 300, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        // An alpha below 1 sets up the case of a board not yet shown; every other case uses full
        // alpha.
        static_cast<SpriteRenderChunk*>(All<Background>().at(0)->GetChunk(FourCC("SPRT"), 0))
            ->alpha = c.alpha;
        // finished is set before the press, so the case of a game already over starts finished and
        // must stay so without leaving.
        Band().finished = c.over;
        Press(c.x, c.y);
        EXPECT_EQ(ModalLevel->returnFlag, c.leaves);
        EXPECT_EQ(LeaveArmed(), c.leaves);
        EXPECT_EQ(Band().finished, c.leaves || c.over);
        EXPECT_FALSE(ModalLevel->won);
    }
    load();
    // Sixty steps (1 s) pass so that at least one note exists when Escape is pressed and the notes
    // can be seen to stop.
    Step(60);
    ASSERT_FALSE(Band().Notes().empty());
    PressEscape();
    EXPECT_TRUE(ModalLevel->returnFlag);
    EXPECT_TRUE(LeaveArmed());
    EXPECT_FALSE(ModalLevel->won);
    // Finished, the manager stops its notes.
    Step();
    EXPECT_TRUE(All<RockbandObject>().empty());
}

TEST_F(RockbandTest, AllNotesHitOrNoneToPlayWinAfterTwoSecondsAndALostNoteClosesTheGame) {
    struct Case {
        const char* name;
        int notes; // the board's pattern; its one note, if any, is put at noteY
        float noteY;
        bool won;
    };
    const Case cases[] = {
        {"the note hit", 1, 300.0f, true},
        {"the note lost", 1, 352.0f, false},
        {"a pattern of no notes", 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBand(BoardText(1, c.notes, 10.0f));
        if (c.notes > 0) {
            // A note at 300 lies in the hittable rows and is hit by the press below; one at 352
            // lies within five pixels of the target 356, so the first Step loses it.
            NoteAt(0, c.noteY);
        }
        Step();
        if (c.notes > 0 && c.won) {
            Band().PressColumn(0, false);
        }
        int steps = 0;
        // The steps are counted until the leave is armed, capped at 400 so a game that never ends
        // fails instead of hanging; 120 steps at 60 a second are the two seconds.
        while (!LeaveArmed() && steps < 400) {
            Step();
            ++steps;
        }
        EXPECT_NEAR(steps, 120, 2) << "the end delay";
        EXPECT_EQ(ModalLevel->won, c.won);
        EXPECT_EQ(ModalLevel->returnFlag, !c.won);
        // The manager itself ends once the game is over, won or lost.
        EXPECT_TRUE(All<RockbandMngr>().empty()) << "the manager ended";
        if (c.notes == 0) {
            EXPECT_TRUE(All<RockbandObject>().empty()) << "no note was made";
        }
    }
}

// The organ in a location over the rhythm game.
class OrganTest : public RockbandTest {
protected:
    void LoadOrgan(const std::string& organData) {
        // The location's objects file holds the organ, the dialogue class and the rhythm game's
        // classes, so the organ can open both a dialogue and the game from the same definitions.
        WriteData("scripts/objects.txt",
                  std::string("(Final\n(OrganPipes Organ (POSI) (KEYB) (SPRT)"
                              " (COLI (left -50) (right 50) (top -50) (bottom 50)))\n"
                              "(GameModalDialog (POSI))\n") +
                      kRockbandDefinitions + ")\n");
        WriteData("levels/gate.txt", "(Meta (Name gate) (Type normal))\n(Objects\n"
                                     "(OrganPipes (POSI (position 500 300)) (Data " +
                                         organData + ")))\n");
        // The definitions are loaded into GameLevel explicitly before its scene is reloaded, so
        // OrganPipes is known when the scene names it.
        GameLevel->LoadDefinitions("scripts/objects.txt");
        GameLevel->LoadScene("levels/gate.txt", true);
    }

    // The organ is found by the object name OrganPipes in the location level.
    Organ& TheOrgan() { return *dynamic_cast<Organ*>(FindIn(*GameLevel, "OrganPipes")); }

    static Object* FindIn(Level& level, const std::string& name) {
        for (const auto& object : level.Objects()) {
            if (object != nullptr && object->name == name) {
                return object.get();
            }
        }
        return nullptr;
    }

    std::vector<std::string> Dialogues() {
        std::vector<std::string> shown;
        for (const auto& object : GameLevel->Objects()) {
            if (auto* dialog = dynamic_cast<GameModalDialog*>(object.get())) {
                // Each dialogue is reported as its visName and file name, so a test can check
                // which message was opened.
                shown.push_back(dialog->visName + " " + dialog->fileName);
            }
        }
        return shown;
    }

    void PressOrgan() {
        Mouse.x = 500.0f;
        Mouse.y = 300.0f;
        // One step of GameLevel with a fresh left press on the organ's centre; Keyboard.Update
        // comes first, as in Step, and the buttons are cleared after.
        Mouse.leftHeld = Mouse.leftPressed = true;
        Keyboard.Update();
        GameLevel->Update(kStep);
        Mouse.leftHeld = Mouse.leftPressed = false;
    }
};

TEST_F(OrganTest, TheOrganReadsItsActivatorsAndItsWinsSoFar) {
    // The flag is set before the scene loads, because the organ reads its count of wins when it is
    // loaded.
    CurrentPlayer->SetFlag("gate", "OrganGame", 4);
    LoadOrgan("(activators bell_small bell_big)");
    EXPECT_EQ(TheOrgan().activators, (std::vector<std::string>{"bell_small", "bell_big"}));
    EXPECT_EQ(TheOrgan().gamesWon, 4);
    EXPECT_EQ(TheOrgan().GetClickSoundName(), "push");
}

TEST_F(OrganTest, TheOrganRefusesAnEmptyCursorAndAnItemNotItsOwnAndWaitsForAnOpenGame) {
    LoadOrgan("(activators bell_small)");
    PressOrgan();
    // An empty cursor gets a single dialogue, whose visName and file are checked.
    EXPECT_EQ(Dialogues(), (std::vector<std::string>{
                               "dialog99 menus\\tutorials\\OraclesHermitageInterior\\msg9.txt"}));
    GameLevel->RemoveDead();

    LoadOrgan("(activators bell_small)");
    WriteItemArt("key");
    GameLevel->levelSystem->HoldItem("key");
    PressOrgan();
    // A held key that is not among the organ's activators also leaves exactly one dialogue in the
    // reloaded location.
    EXPECT_EQ(Dialogues().size(), 1u);

    // While a mini-game is open the organ takes no press at all.
    LoadOrgan("(activators bell_small)");
    GameLevel->levelSystem->HoldItem("key");
    // Loading the band opens a ModalLevel; with it open, the organ's press shows nothing, even
    // with an item held.
    LoadBand(BoardText(1, 1, 10.0f));
    PressOrgan();
    EXPECT_TRUE(Dialogues().empty());
}

// The rhythm game played through the main loop, and the organ that opens it from a location.
class RockbandProof : public MiniGameHarness {
protected:
    void WriteGame(int notes) {
        // One key in column 0 over a one-column board falling at 128 pixels a second; the organ's
        // definition is added so the location can open this game.
        WriteMiniGame("levels/rockband1.txt",
                      "(Meta (Name rockband) (Type rockband))\n(Objects\n"
                      "(Key (POSI (position 432 420)) (Data (columnId 0)))\n"
                      "(Band (Data (definition levels\\rock_board.txt))))\n",
                      std::string(kRockbandDefinitions) +
                          "(OrganPipes Organ (POSI) (KEYB) (SPRT)"
                          " (COLI (left -50) (right 50) (top -50) (bottom 50)))\n",
                      kRockbandSounds);
        WriteData("levels/rock_board.txt", BoardText(1, notes, 128.0f));
        WriteNoteArt(
            [this](const std::string& name, const std::string& text) { WriteData(name, text); });
        // The two dialogue files the organ may open are written, so opening either one finds its
        // file.
        for (const char* dialogue : {"msg9", "msg10"}) {
            WriteData(std::string("menus/tutorials/OraclesHermitageInterior/") + dialogue + ".txt",
                      kScreenStandIn);
        }
    }

    // Clicks on the key every 20 passes for that many passes.
    void ClickKeyFor(int passes) {
        // A click on the key every 20 passes; between notes these clicks find nothing hittable and
        // play cannot, which the first proof shows costs nothing.
        for (int at = 0; at < passes; at += 20) {
            Click(432, 420);
            Wait(12);
        }
    }

    // Closes every dialogue at once, noting its file.
    void CloseDialogues() {
        // Each new dialogue is noted and told to close once: closing keeps the one already told
        // until DialogueUI changes, so a dialogue still on screen while closing is not recorded
        // twice.
        Watch([this] {
            if (DialogueUI != nullptr && DialogueUI != closing) {
                dialogues.push_back(DialogueUI->ScenePath());
                DialogueUI->state = 1;
            }
            closing = DialogueUI;
        });
    }

    int32_t Flag(const std::string& name) {
        return CurrentPlayer->GetFlag(std::string(kLocation) + ":" + name);
    }

    std::vector<std::string> dialogues;
    const UserInterface* closing = nullptr; // the dialogue told to close, until it has gone
};

TEST_F(RockbandProof, FiveNotesHitWinTheGameAndEmptyClicksCostNothing) {
    // Five notes and clicks for 480 passes: all five must be hit (five note1 sounds), with no
    // warning and one energy gained.
    WriteGame(5);
    OpenMiniGame("levels/rockband1.txt", 3);
    ClickKeyFor(480);
    const MiniGameResult result = Run();
    EXPECT_EQ(result.word, 6);
    EXPECT_TRUE(result.wonAt);
    EXPECT_FALSE(result.returnFlagAt);
    EXPECT_EQ(Count(result.sounds, "note1"), 5u);
    EXPECT_GT(Count(result.sounds, "cannot"), 0u);
    EXPECT_EQ(Count(result.sounds, "warning"), 0u);
    EXPECT_EQ(result.energyGained, 1);
}

TEST_F(RockbandProof, ANoteAtTheBottomLosesTheGame) {
    // No clicks at all: the first note reaches the bottom, a single warning plays, and the game is
    // lost with no energy.
    WriteGame(5);
    OpenMiniGame("levels/rockband1.txt", 3);
    const MiniGameResult result = Run();
    EXPECT_EQ(result.word, 5);
    EXPECT_FALSE(result.wonAt);
    EXPECT_TRUE(result.returnFlagAt);
    EXPECT_EQ(Count(result.sounds, "warning"), 1u) << "the first note ends the game";
    EXPECT_EQ(result.energyGained, 0);
}

TEST_F(RockbandProof, TheOrgansSixthWinCompletesItAndEachWinIsKept) {
    WriteGame(1);
    WriteLocation("(OrganPipes (POSI (position 700 300)) (Data (activators bell_small)))");
    WriteItemArt("bell_small");
    OpenLocation(3);
    // The win count of 4 is set, then the location scene is reloaded so the organ reads it.
    CurrentPlayer->SetFlag(kLocation, "OrganGame", 4);
    GameLevel->LoadScene(std::string("levels/") + kLocation + ".txt", true);
    for (int game = 0; game < 2; ++game) {
        // The activator is held again for each game, since opening the organ takes it.
        HoldItem("bell_small");
        Click(700, 300);
        ClickKeyFor(260);
        Wait(200);
        // After the first game the count is 5 and the completion flag still 0; after the second, 6
        // and 1, so the sixth win completes the organ and each win is kept in OrganGame.
        Then([this, game] {
            EXPECT_EQ(ModalLevel, nullptr) << "the game level is back after game " << game;
            EXPECT_EQ(Flag("OrganGame"), 5 + game);
            EXPECT_EQ(Flag("OrganGame_completed"), game);
        });
    }
    // The location runs for every planned pass plus a margin of ten.
    const MiniGameResult result = RunLocation(PlannedPasses() + 10);
    EXPECT_EQ(Flag("organ_game_bell_small_completed"), 1);
    EXPECT_EQ(Flag("OrganGame"), 6);
    EXPECT_EQ(Flag("OrganGame_completed"), 1);
    EXPECT_EQ(result.energyGained, 2);
    EXPECT_EQ(Count(result.sounds, "game_appear"), 2u);
}

TEST_F(RockbandProof, AnOrganGameLostShowsItsDialogueAndGivesTheActivatorBack) {
    // A single note and no clicks on the key, so the game is lost; the 700 extra passes leave time
    // for the fall and the dialogue that follows.
    WriteGame(1);
    WriteLocation("(OrganPipes (POSI (position 700 300)) (Data (activators bell_small)))");
    WriteItemArt("bell_small");
    OpenLocation(3);
    HoldItem("bell_small");
    Click(700, 300);
    CloseDialogues();
    const MiniGameResult result = RunLocation(PlannedPasses() + 700);
    EXPECT_EQ(dialogues,
              (std::vector<std::string>{"menus\\tutorials\\OraclesHermitageInterior\\msg10.txt"}));
    EXPECT_EQ(Flag("OrganGame"), 0);
    EXPECT_EQ(Flag("organ_game_bell_small_completed"), 0);
    ASSERT_NE(GameLevel, nullptr);
    // The activator is held again after the loss, read from the level system's held item.
    EXPECT_EQ(GameLevel->levelSystem->heldItemName, "bell_small") << "the save game's cursor";
    EXPECT_EQ(result.energyGained, 0);
}

} // namespace
