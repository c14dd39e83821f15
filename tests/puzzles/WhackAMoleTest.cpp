// Whack-a-mole: its board file, spots lit only once a tool is picked, water lighting a spot, the
// hammer's boundary, the progress bar, the win and the leave rule.

#include "puzzles/WhackAMole.h"

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/Background.h"
#include "tests/puzzles/MiniGameHarness.h"
#include "tests/puzzles/PuzzleFixture.h"
#include "world/FxBlend.h"
#include "world/FxParticles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A 400 x 300 backdrop about (512, 384), two tools, the bar and the manager.
const char* const kWhackDefinitions =
    "(Forge Background (POSI (position 512 384)) (SPRT (file gfx\\forge.ani) (animName idle))"
    " (COLI))\n"
    "(Tool WhackAMoleTool (POSI) (KEYB ()) (SPRT)"
    " (COLI (left -30) (right 30) (top -30) (bottom 30)))\n"
    "(Bar BaseGameObject (POSI) (SPRT))\n"
    "(Mole WhackAMoleMngr (KEYB ()))\n";

// Three columns and two rows of 60 pixels from (400, 300): spots at (0,0), (2,0) and (1,1).
std::string BoardText(int spots, const std::string& lineEnd = "\n") {
    // Each line ends in lineEnd, so one board can be read with both "\n" and "\r\n"; the
    // lower-case e in the first row is expected to read as an empty cell, and MaxTime 2 to give a
    // time limit of 120, as the first test checks.
    return "offsetX: 400" + lineEnd + "offsetY: 300" + lineEnd + "Columns: 3" + lineEnd +
           "Rows: 2" + lineEnd + "MaxTime: 2" + lineEnd + "MaxSpots: " + std::to_string(spots) +
           lineEnd + "BOARD_SHAPE:" + lineEnd + "SeS" + lineEnd + "ESE" + lineEnd;
}

// Order matters here: Tool(i) counts the hammer as 0 and the water as 1, and Bar() takes the
// fourth BaseGameObject, so the bar must stay after the backdrop and both tools. A press at a
// tool's position, such as (330, 600), picks it.
const char* const kScene =
    "(Forge)\n"
    "(Tool (visName hammer) (POSI (position 330 600)) (Data (type hammer)))\n"
    "(Tool (visName water) (POSI (position 700 600)) (Data (type water)))\n"
    "(Bar (visName progress_bar) (POSI (position 400 450)))\n"
    "(Mole (Data (definition levels\\forge_board.txt)))";

class WhackAMoleTest : public PuzzleTest {
protected:
    // Each sound file holds its own name, which lets Anvils() and the won checks count plays by
    // name; the backdrop, spot and particle files are what the scene's objects load.
    void SetUp() override {
        PuzzleTest::SetUp();
        std::string sets = "(set global";
        for (const char* sound : {"anvil_use", "game_won"}) {
            WriteData(std::string(sound) + ".wav", sound);
            sets += std::string(" (") + sound + " " + sound + ".wav)";
        }
        WriteData("sounds.txt", sets + ")\n");
        Sounds.LoadDefinitions("sounds.txt");
        WriteData("gfx/forge.ani", "(fileAnim idle (frame gfx\\forge.png 0 0 400 300 200 150))\n");
        WriteData("gfx/puzzles/ForgingTheRod/spot.ani",
                  "(fileAnim glow (frame gfx\\spot.png 0 0 60 60 30 30))\n");
        WriteData("gfx/fx/green_glow_ring.prt", "(max_parts 4)\n(flow 0 10)\n");
    }

    // The board must be on disk before LoadMiniGame, since the manager reads it while the scene
    // loads; calling this again reloads the whole game, which the case loops rely on to start each
    // case afresh.
    void LoadForge(const std::string& board) {
        WriteData("levels/forge_board.txt", board);
        LoadMiniGame(kWhackDefinitions, kScene);
    }

    WhackAMoleMngr& Forge() { return *All<WhackAMoleMngr>().at(0); }
    WhackAMoleTool& Tool(std::size_t i) { return *All<WhackAMoleTool>().at(i); }
    // A cell lit with that share of its time left.
    WhackAMoleCell& Lit(int column, int row, float progress) {
        WhackAMoleCell& cell = Forge().Cell(column, row);
        cell.active = true;
        cell.duration = 1.0f;
        cell.elapsed = 1.0f - progress;
        cell.progress = progress;
        return cell;
    }
    // Counts every play of anvil_use so far; callers take the difference across one press.
    std::size_t Anvils() {
        const std::vector<std::string> played = PlayedFiles();
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), "anvil_use"));
    }
    // The backdrop's first sprite chunk; the leave test lowers its alpha to see that a half-shown
    // backdrop ignores presses outside it.
    SpriteRenderChunk& SpriteOfBackdrop() {
        return *static_cast<SpriteRenderChunk*>(
            All<Background>().at(0)->GetChunk(FourCC("SPRT"), 0));
    }
    const SpriteRenderChunk& Bar() {
        const BaseGameObject* bar = All<BaseGameObject>().at(3);
        return *static_cast<const SpriteRenderChunk*>(bar->GetChunk(FourCC("SPRT"), 0));
    }
};

// Both line endings must give the same board. Cell origins step 60 pixels from the offsets: cell
// (2, 1) sits at x 400 + 120 = 520 and y 300 + 60 = 360.
TEST_F(WhackAMoleTest, TheBoardGivesTheCellsTheSpotsAndTheKeptTimeLimit) {
    for (const char* lineEnd : {"\n", "\r\n"}) {
        LoadForge(BoardText(2, lineEnd));
        WhackAMoleMngr& forge = Forge();
        EXPECT_EQ(forge.spotsToScore, 2);
        EXPECT_EQ(forge.spotsLeft, 2);
        EXPECT_FLOAT_EQ(forge.timeLimit, 120.0f);
        // One letter per checked cell in the order (0,0), (1,0), (2,0), (1,1), so "SESS" shows the
        // e read as no spot.
        const std::string spots = {
            forge.Cell(0, 0).spot ? 'S' : 'E', forge.Cell(1, 0).spot ? 'S' : 'E',
            forge.Cell(2, 0).spot ? 'S' : 'E', forge.Cell(1, 1).spot ? 'S' : 'E'};
        EXPECT_EQ(spots, "SESS");
        EXPECT_EQ(forge.Cell(2, 1).x, 400 + 2 * 60);
        EXPECT_EQ(forge.Cell(2, 1).y, 300 + 60);
        EXPECT_TRUE(forge.Cell(1, 0).empty);
    }
}

TEST_F(WhackAMoleTest, ThePiecesFadeInOverTwoSeconds) {
    LoadForge(BoardText(2));
    std::vector<const FxBlendIn*> blends;
    for (const auto& object : GameLevel->Objects()) {
        if (const auto* blend = dynamic_cast<const FxBlendIn*>(object.get())) {
            blends.push_back(blend);
        }
    }
    ASSERT_EQ(blends.size(), 1u);
    EXPECT_FLOAT_EQ(blends[0]->time, 2.0f);
}

TEST_F(WhackAMoleTest, ABrokenBoardStopsTheLoadSayingWhatIsWrong) {
    const std::string good = BoardText(2);
    // Changes the first match of one piece of the good board, so each case breaks one thing;
    // dropping "ESE\n" leaves one row of two, and "ES" leaves the second row a letter short.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string board = good;
        board.replace(board.find(from), from.size(), to);
        return board;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {replaced("MaxTime:", "Time:"),
         "levels\\forge_board.txt: Expected: \"MaxTime:\". Time: found instead."},
        {replaced("MaxSpots:", "Spots:"),
         "levels\\forge_board.txt: Expected: \"MaxSpots:\". Spots: found instead."},
        {replaced("Columns: 3", "Columns: 0"),
         "levels\\forge_board.txt: Columns 0 outside 1 to 64"},
        {replaced("Rows: 2", "Rows: 99999"), "levels\\forge_board.txt: Rows 99999 outside 1 to 64"},
        {replaced("ESE", "ES"), "levels\\forge_board.txt: row 2 has 2 of 3 letters"},
        {replaced("ESE\n", ""), "levels\\forge_board.txt: row 2 of 2 is missing"},
        {replaced("SeS", "SXS"), "levels\\forge_board.txt: Wrong map tile definition"},
    };
    for (const auto& [board, error] : cases) {
        SCOPED_TRACE(error);
        WriteData("levels/forge_board.txt", board);
        // LoadMiniGame must throw; a load that returns counts as a failure, and the thrown text,
        // file name included, must match whole.
        try {
            LoadMiniGame(kWhackDefinitions, kScene);
            ADD_FAILURE() << "the board was taken";
        } catch (const Exception& thrown) {
            EXPECT_EQ(std::string(thrown.Text()), error);
        }
    }
}

TEST_F(WhackAMoleTest, SpotsLightOnlyOnceAToolIsPickedAndThePickedToolFollowsTheMouse) {
    LoadForge(BoardText(2));
    // Counts the lit cells of the three-by-two grid at one moment; summed over 300 steps it shows
    // whether any cell lit at all.
    const auto lit = [this] {
        int count = 0;
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 2; ++r) {
                count += Forge().Cell(c, r).active ? 1 : 0;
            }
        }
        return count;
    };
    int litBefore = 0;
    for (int i = 0; i < 300; ++i) {
        Step();
        litBefore += lit();
    }
    EXPECT_EQ(litBefore, 0);
    // Pressing the hammer's resting place picks it and starts play; the pointer is then moved away
    // so the held hammer can be seen following it.
    Press(330, 600);
    EXPECT_TRUE(Forge().playing);
    EXPECT_EQ(Forge().selectedTool, &Tool(0));
    int litAfter = 0;
    Mouse.x = 480;
    Mouse.y = 200;
    for (int i = 0; i < 300; ++i) {
        Step();
        litAfter += lit();
    }
    EXPECT_GT(litAfter, 0);
    const auto* position = static_cast<const PositionChunk*>(Tool(0).GetChunk(FourCC("POSI"), 0));
    EXPECT_FLOAT_EQ(position->x, 480.0f);
    EXPECT_FLOAT_EQ(position->y, 200.0f);
    // The hammer in hand lies under the mouse when the water is picked: the water is taken.
    Press(700, 600);
    Step();
    EXPECT_EQ(Forge().selectedTool, &Tool(1));
}

TEST_F(WhackAMoleTest, WaterLightsADarkSpotForUpToTwiceItsTime) {
    LoadForge(BoardText(2));
    // The water is put in hand directly, and (430, 330) is the centre of spot (0, 0): 400 + 30 and
    // 300 + 30.
    Forge().selectedTool = &Tool(1);
    Press(430, 330); // spot (0, 0)
    const WhackAMoleCell& cell = Forge().Cell(0, 0);
    EXPECT_TRUE(cell.active);
    // Lit by water, the spot starts with elapsed pushed back by up to a whole duration, so it can
    // stay lit up to twice its time; the upper bound allows for one step.
    EXPECT_LE(cell.elapsed, 0.0f + kStep);
    EXPECT_GE(cell.elapsed, -cell.duration);
    // (490, 330) is the centre of the e cell (1, 0), which has no spot and stays dark.
    Press(490, 330); // the empty cell (1, 0)
    EXPECT_FALSE(Forge().Cell(1, 0).active);
}

TEST_F(WhackAMoleTest, TheHammerScoresALitSpotAboveAFifthOfItsTimeAndNeverAnEmptyCell) {
    struct Case {
        int column, row;
        float progress;
        bool scored;
        std::size_t anvils;
    };
    // A fifth of the time left is not enough: 0.2 misses while 0.21 scores, yet both strike the
    // anvil; the empty cell neither scores nor strikes.
    const std::vector<Case> cases = {
        {0, 0, 0.2f, false, 1},
        {0, 0, 0.21f, true, 1},
        {1, 0, 0.9f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " at " + std::to_string(c.progress));
        LoadForge(BoardText(2));
        Forge().selectedTool = &Tool(0);
        Lit(c.column, c.row, c.progress);
        const std::size_t anvilsBefore = Anvils();
        const std::size_t sparksBefore = All<FxParticles>().size();
        // The centre of the case's column on row 0: column 1 gives 400 + 60 + 30 = 490.
        Press(400.0f + 60.0f * static_cast<float>(c.column) + 30.0f, 330.0f);
        EXPECT_EQ(Forge().spotsLeft, c.scored ? 1 : 2);
        EXPECT_EQ(Anvils() - anvilsBefore, c.anvils);
        // A scored spot also spawns one particle effect.
        EXPECT_EQ(All<FxParticles>().size() - sparksBefore, c.scored ? 1u : 0u);
    }
}

TEST_F(WhackAMoleTest, TheLastSpotWinsWithTheBarFullAndRed) {
    LoadForge(BoardText(1));
    // The first step after the pick shows the bar still empty while one spot is left.
    Press(330, 600); // the hammer
    Step();
    EXPECT_FLOAT_EQ(Bar().fill, 0.0f);
    Lit(0, 0, 0.9f);
    Press(430, 330);
    EXPECT_EQ(Forge().spotsLeft, 0);
    EXPECT_FLOAT_EQ(Bar().fill, 1.0f);
    EXPECT_EQ(static_cast<uint32_t>(Bar().tint), 0xFFFF0000u);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
    EXPECT_TRUE(ModalLevel->won);
    EXPECT_EQ(PlayedFiles().back(), "game_won");
    // The won game keeps its bar full, and 130 steps later leaving is armed while returnFlag stays
    // false, so a win alone does not ask to return.
    Step(10);
    EXPECT_FLOAT_EQ(Bar().fill, 1.0f) << "the won game keeps its bar";
    Step(130);
    EXPECT_TRUE(LeaveArmed());
    EXPECT_FALSE(ModalLevel->returnFlag);
}

// A game that asks for no spot, or fewer, has none left from the start: its bar stays empty until
// the first pick of a tool, which wins it with the bar full, whether or not its board holds a spot.
TEST_F(WhackAMoleTest, AGameThatAsksForNoSpotIsWonAtTheFirstPickWithTheBarFull) {
    const std::string spotless = "offsetX: 400\noffsetY: 300\nColumns: 2\nRows: 1\nMaxTime: 2\n"
                                 "MaxSpots: 0\nBOARD_SHAPE:\nEE\n";
    for (const std::string& board : {BoardText(0), BoardText(-2), spotless}) {
        SCOPED_TRACE(board);
        LoadForge(board);
        Step(30);
        EXPECT_FALSE(ModalLevel->won) << "nothing is won before a tool is picked";
        EXPECT_FLOAT_EQ(Bar().fill, 0.0f) << "the bar is empty before a tool is picked";
        Press(330, 600); // the hammer
        Step();
        EXPECT_TRUE(ModalLevel->won);
        EXPECT_FLOAT_EQ(Bar().fill, 1.0f);
        EXPECT_EQ(static_cast<uint32_t>(Bar().tint), 0xFFFF0000u);
        EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
    }
}

// A scored spot only goes out and may light again: thirty to score on a board of three spots
// is a game like any other.
TEST_F(WhackAMoleTest, MoreSpotsToScoreThanTheBoardHoldsAreScoredOnSpotsLitAgain) {
    LoadForge(BoardText(30));
    Press(330, 600); // the hammer
    const std::pair<int, int> spots[] = {{0, 0}, {2, 0}, {1, 1}};
    int steps = 0;
    // The step cap only stops a game that never ends; each step presses the centre of every lit
    // spot past 0.3 of its time, well above the fifth the hammer needs.
    while (Forge().playing && steps < 20000) {
        Step();
        ++steps;
        for (const auto& [column, row] : spots) {
            const WhackAMoleCell& cell = Forge().Cell(column, row);
            if (cell.active && cell.progress > 0.3f) {
                // cell.x and cell.y are the cell's top-left corner, so adding 30 hits its centre.
                Press(static_cast<float>(cell.x + 30), static_cast<float>(cell.y + 30));
            }
        }
    }
    EXPECT_EQ(Forge().spotsLeft, 0);
    EXPECT_TRUE(ModalLevel->won);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
}

TEST_F(WhackAMoleTest, APressOutsideTheGrownBackdropAboveTheHudOrEscapeLeavesWhileItIsShown) {
    struct Case {
        float x, y, alpha;
        bool leaves;
    };
    // The backdrop spans 312..712 x 234..534; grown, 212..812 x 134..634.
    const std::vector<Case> cases = {
        {100, 300, 1.0f, true},  {100, 750, 1.0f, false}, {100, 300, 0.5f, false},
        {250, 300, 1.0f, false}, {500, 120, 1.0f, true},
    };
    // Only a press above the HUD leaves, so (100, 750), outside the grown box, stays; at alpha 0.5
    // the backdrop is not fully shown and nothing leaves; (500, 120) is above the grown top of
    // 134.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        LoadForge(BoardText(2));
        SpriteOfBackdrop().alpha = c.alpha;
        Press(c.x, c.y);
        EXPECT_EQ(ModalLevel->returnFlag, c.leaves);
        EXPECT_EQ(Forge().leaving, c.leaves);
    }
    LoadForge(BoardText(2));
    // Escape leaves as well, but without setting the completion flag, and leaving is armed 130
    // steps later.
    PressEscape();
    EXPECT_TRUE(ModalLevel->returnFlag);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 0);
    Step(130);
    EXPECT_TRUE(LeaveArmed());
}

} // namespace

namespace {

// The forge played through the main loop: each tool put down goes back to its place, so the spot
// the water lit is struck by the hammer and not taken for the water lying on it, and the tool in
// hand, lying under the pointer, never keeps the press that picks the other.
class ForgeProof : public MiniGameHarness {};

// The scene is wrapped as a mini-game file with its definitions and both sounds, and the assets
// are written by hand, since this fixture does not run WhackAMoleTest's SetUp.
TEST_F(ForgeProof, WaterThenTheHammerOnOneSpotScoresIt) {
    WriteMiniGame("levels/forge.txt",
                  std::string("(Meta (Name forge) (Type whackamole))\n(Objects\n") + kScene + ")\n",
                  kWhackDefinitions, {"anvil_use", "game_won"});
    WriteData("levels/forge_board.txt", BoardText(1));
    WriteData("gfx/forge.ani", "(fileAnim idle (frame gfx\\forge.png 0 0 400 300 200 150))\n");
    WriteData("gfx/puzzles/ForgingTheRod/spot.ani",
              "(fileAnim glow (frame gfx\\spot.png 0 0 60 60 30 30))\n");
    WriteData("gfx/fx/green_glow_ring.prt", "(max_parts 4)\n(flow 0 10)\n");
    OpenMiniGame("levels/forge.txt", 1);
    Wait(60);
    // Each tool is carried to the next press as a hand carries it: the tool in hand lies under
    // the pointer when the other one is pressed, and gives it up.
    const std::vector<std::pair<int, int>> presses = {
        {700, 600}, {430, 330}, {330, 600}, {430, 330}};
    std::vector<std::string> inHand;
    for (const auto& [x, y] : presses) {
        // Each move first goes halfway from (512, 400) to the target, then onto it: (700, 600) is
        // approached through (606, 500).
        Move((x + 512) / 2, (y + 400) / 2);
        Move(x, y);
        Click(x, y);
        // After each click, records the type of the tool in hand, or an empty string if none.
        Then([this, &inHand] {
            const WhackAMoleMngr* forge = Pieces<WhackAMoleMngr>().at(0);
            inHand.push_back(forge->selectedTool != nullptr ? forge->selectedTool->type : "");
        });
    }
    const MiniGameResult result = Run(PlannedPasses() + 300);
    // Pressing a spot keeps the tool in hand: water after the first spot press, the hammer after
    // the second.
    EXPECT_EQ(inHand, (std::vector<std::string>{"water", "water", "hammer", "hammer"}));
    EXPECT_EQ(result.word, 6);
    EXPECT_TRUE(result.wonAt);
}

} // namespace
