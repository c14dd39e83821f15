// The real orvexgame at the hermitage's inner room, started there by its configuration with a
// profile the test made (the wand and the chromatic lens handed out earlier in the demo): a
// scripted player wins the organ's rhythm game with a music sheet, searches the sky, finds the
// filter's glyph and forges the rod; another leaves the rhythm game by its way out. What the
// player keeps (the profile) and sees (the room, the glyph, the organ's word) and the exit status.

#include "engine/Application.h"
#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldFixture.h"
#include "world/Player.h"
#include "world/PlayerFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HermitageSession : public testing::Test {
protected:
    void TearDown() override {
        ResetWorldGlobals();
        App = Application();
    }

    // A game folder of the test's own: the demo's, started in the hermitage, and a profile with
    // those flags set; the folder the pictures are kept in (HERMITAGE_PICTURES keeps them).
    void StartInTheHermitage(const std::vector<std::pair<std::string, std::string>>& flags = {}) {
        game = folder / "game";
        fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
        {
            std::ofstream config(game + "/config.txt", std::ios::app);
            config << "(start_from_level \"levels\\z1-hermitage-in.txt\")\n";
        }
        ASSERT_TRUE(MakeSessionProfile(saves, flags));
        const char* keep = std::getenv("HERMITAGE_PICTURES");
        pictures = keep != nullptr ? keep : std::string(folder / "");
    }

    // One run of a session script on the game folder and the profile, ending at that pass.
    int Run(const std::string& script, const std::string& screenshots, int end) {
        return RunProgram(ScriptedSession(game, folder / "profile", "orvex-hermitage",
                                          std::string(ORVEX_TEST_SESSIONS) + "/" + script,
                                          screenshots, end));
    }

    TempFolder folder;
    std::string game;
    const std::string saves = folder / "profile/Saved Games/Vostrel Games/Orvex/";
    std::string pictures;
};

TEST_F(HermitageSession, APlayerInTheHermitageWinsItsOrganForgeAndTelescopesViews) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ASSERT_EQ(Run("hermitage_games.txt",
                  "40:" + pictures + "room.png;1870:" + pictures + "glyph.png;2760:" + pictures +
                      "rod.png",
                  2810),
              0);
    const std::string flags = ReadFileBytes(saves + "0.pla");
    for (const char* flag :
         {"(z1-hermitage-in:organ_game_music_sheet_completed 1)", "(z1-hermitage-in:OrganGame 1)",
          "(z1-hermitage-in:telescope_completed 1)", "(z1-hermitage-in:telescope_view_completed 1)",
          "(z1-hermitage-in:forging_rod_completed 1)", "(z1-hermitage-in:hermit_rod_killed 1)"}) {
        EXPECT_THAT(flags, ::testing::HasSubstr(flag));
    }
    // Looked at: the room with the organ, the slab, the glasses, the telescope, the anvil, the
    // things to find, the rune in the beam and the shelf's two gaps (the star chart comes once the
    // slab's game is won); the sky through the cyan glass with the flash shown; the room at the
    // end, the anvil, telescope and glasses gone with their games won, the rod taken from the bar
    // by the hermit and nine map pieces counted.
    ExpectLooksLikeReference(pictures + "room.png", "hermitage_room.png");
    ExpectLooksLikeReference(pictures + "glyph.png", "hermitage_glyph.png");
    ExpectLooksLikeReference(pictures + "rod.png", "hermitage_rod.png");
}

// The rhythm game's way out: Escape, or a press well outside its board, leaves it unplayed, back
// in the room with the organ's word that the tune broke off, and the music sheet is not lost.
TEST_F(HermitageSession, ThePlayerLeavesTheOrgansRhythmGameByItsWayOut) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ASSERT_EQ(Run("hermitage_organ_left.txt",
                  "300:" + pictures + "organ_left.png;790:" + pictures + "organ_left_again.png",
                  800),
              0);
    // Neither game counts as played.
    const std::string flags = ReadFileBytes(saves + "0.pla");
    EXPECT_THAT(flags, ::testing::Not(::testing::HasSubstr("organ_game_music_sheet_completed")));
    EXPECT_THAT(flags, ::testing::Not(::testing::HasSubstr("(z1-hermitage-in:OrganGame 1)")));
    // Looked at: the room with the organ's word over it, once left by Escape; the room again
    // once left by the press beside the board and the word answered, the sheet on the pointer.
    ExpectLooksLikeReference(pictures + "organ_left.png", "hermitage_organ_left.png");
    ExpectLooksLikeReference(pictures + "organ_left_again.png", "hermitage_organ_left_again.png");
}

// The lantern, cold while the room's games are not won, answers a click with what it waits for.
TEST_F(HermitageSession, TheColdLanternTellsWhatItWaitsFor) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ASSERT_EQ(Run("hermitage_lantern_cold.txt", "100:" + pictures + "lantern_cold.png", 120), 0);
    // Looked at: the room with the lantern's word over it.
    ExpectLooksLikeReference(pictures + "lantern_cold.png", "hermitage_lantern_cold.png");
}

// The end credits after the lantern's cut-scene: the fireworks burst in the sky either side of
// the panel, and the two cards turned up at a time lie side by side.
TEST_F(HermitageSession, TheLanternEndsTheStoryWithCreditsClearOfTheirWords) {
    std::vector<std::pair<std::string, std::string>> done;
    for (const char* flag :
         {"OrganGame", "library_shelf_killed", "library_machine_actCards", "forging_rod_completed",
          "telescope_completed", "telescope_view_completed", "minigame1_completed",
          "star_sign_completed", "lens_rune_killed"}) {
        done.emplace_back("z1-hermitage-in", flag);
    }
    done.emplace_back("z1-hermitage-out", "hermitage_pipes_completed");
    done.emplace_back("z1-hermitage-out", "hermitage_tiles_completed");
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage(done));

    ASSERT_EQ(Run("hermitage_lantern_credits.txt",
                  "560:" + pictures + "credits.png;620:" + pictures + "credits_later.png", 640),
              0);
    // Looked at: the end told on the panel; a golden burst in the sky right of it and then a
    // blue one left of it, each clear of the title and of every line of text; the two cards
    // turned up side by side at the bottom left, neither over the other, a second later the
    // next pair in the same two places.
    ExpectLooksLikeReference(pictures + "credits.png", "hermitage_end_credits.png");
    ExpectLooksLikeReference(pictures + "credits_later.png", "hermitage_end_credits_later.png");
}

} // namespace
