// The rotating tiles: random start rotations, turns through the tile-turn effect, the win when
// every tile stands at 0 with its flag, sound and sparks.

#include "puzzles/RotatingTiles.h"

#include "tests/puzzles/PuzzleFixture.h"
#include "world/FxPath.h"
#include "world/fx/FxRotate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Two object kinds: a tile with a 100 x 100 collision box around its position, so a press within
// 50 pixels of its centre on both axes hits it, and the manager that watches the whole board.
const char* const kRotatingTiles = "(Tile PuzzleChunk (POSI) (KEYB ()) (SPRT)"
                                   " (COLI (left -50) (right 50) (top -50) (bottom 50))"
                                   " (Data (clickEvent PROT)))\n"
                                   "(Tiles PuzzleMngr (KEYB) (Data))\n";
// Three tiles 100 apart along y 300: their boxes touch but do not overlap, and together they cover
// x 250 to 550.
const char* const kThreeTiles = "(Tile (POSI (position 300 300)))\n"
                                "(Tile (POSI (position 400 300)))\n"
                                "(Tile (POSI (position 500 300)))\n"
                                "(Tiles)";

class RotatingTilesTest : public PuzzleTest {
protected:
    // at() throws on a bad index, so a missing object fails the test instead of reading past the
    // list.
    PuzzleChunk& Tile(std::size_t i) { return *All<PuzzleChunk>().at(i); }
    PuzzleMngr& Manager() { return *All<PuzzleMngr>().at(0); }
};

TEST_F(RotatingTilesTest, StartRotationsAreQuarterTurnsMostlyAt270) {
    std::map<float, int> seen;
    // A fixed seed makes the 120 draws (40 loads of three tiles) the same on every run, so the
    // counts below do not flicker.
    SeedRandom(11);
    for (int run = 0; run < 40; ++run) {
        LoadMiniGame(kRotatingTiles, kThreeTiles);
        for (const PuzzleChunk* tile : All<PuzzleChunk>()) {
            ++seen[tile->RotationDegrees()];
        }
    }
    // All four quarter turns must turn up; a start rotation off the quarters would add a fifth key
    // to the map.
    EXPECT_EQ(seen.size(), 4u);
    for (const auto& [angle, count] : seen) {
        EXPECT_TRUE(angle == 0.0f || angle == 90.0f || angle == 180.0f || angle == 270.0f);
    }
    EXPECT_GT(seen[270.0f], 60) << "seven in ten of 120";
}

// Every tile is set upright before any step, so the win must be found by the very first step.
TEST_F(RotatingTilesTest, ABoardUprightAtTheStartIsWonInTheFirstStep) {
    LoadMiniGame(kRotatingTiles, kThreeTiles);
    for (PuzzleChunk* tile : All<PuzzleChunk>()) {
        tile->SetRotation(0.0f);
    }
    Step();
    EXPECT_TRUE(Manager().finished);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
    EXPECT_TRUE(ModalLevel->won);
    EXPECT_EQ(PlayedFiles(), std::vector<std::string>{"game_won"});
    // The four sparks along the border, in order.
    const std::vector<FxPath*> sparks = All<FxPath>();
    ASSERT_EQ(sparks.size(), 4u);
    // Each row is start x, start y, end x, end y; each spark starts where the previous one ends
    // and the last closes the loop at the first point, though only the ends are checked.
    const float border[4][4] = {
        {253, 121, 775, 119}, {775, 119, 775, 646}, {775, 646, 253, 646}, {253, 646, 253, 121}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sparks[i]->endX, border[i][2]);
        EXPECT_EQ(sparks[i]->endY, border[i][3]);
    }
}

TEST_F(RotatingTilesTest, ClicksTurnTilesBothWaysAndATurningTileBlocksTheWinAndClicks) {
    LoadMiniGame(kRotatingTiles, kThreeTiles);
    Tile(0).SetRotation(90.0f);
    Tile(1).SetRotation(0.0f);
    Tile(2).SetRotation(0.0f);
    // A left press on tile 0's centre starts exactly one turn effect.
    Press(300, 300);
    ASSERT_EQ(All<FxRotate>().size(), 1u);
    Step();
    EXPECT_TRUE(Tile(0).turning);
    // The third argument picks the right button; this press lands while tile 0 is still turning.
    Press(300, 300, true);
    EXPECT_EQ(All<FxRotate>().size(), 1u) << "a turning tile takes no click";
    // Half-way the tile is not upright, and the game is not won.
    Step(10);
    EXPECT_FALSE(Manager().finished);
    // After 51 steps in all the turn is over: the left button added 90, taking the tile from 90 to
    // 180.
    Step(40);
    EXPECT_FALSE(Tile(0).turning);
    EXPECT_EQ(Tile(0).RotationDegrees(), 180.0f);
    // The right button turns back, twice to upright; the win follows.
    Press(300, 300, true);
    Step(50);
    EXPECT_EQ(Tile(0).RotationDegrees(), 90.0f);
    Press(300, 300, true);
    Step(50);
    EXPECT_EQ(Tile(0).RotationDegrees(), 0.0f);
    EXPECT_TRUE(ModalLevel->won);
}

TEST_F(RotatingTilesTest, AnUprightBoardAfterALeaveIsNotAWin) {
    LoadMiniGame(kRotatingTiles, kThreeTiles);
    Tile(0).SetRotation(90.0f);
    // This press falls outside every tile box and asks to leave before the board is upright.
    Press(100, 400);
    ASSERT_TRUE(ModalLevel->returnFlag);
    Tile(0).SetRotation(0.0f);
    Step(60);
    EXPECT_FALSE(ModalLevel->won);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 0);
    EXPECT_TRUE(LeaveArmed());
}

} // namespace
