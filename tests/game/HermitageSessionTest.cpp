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
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The lines of a run's sound list ("PASS sound NAME") from a pass on that name one of the given
// sounds, each as "sound NAME", in the order they played.
std::vector<std::string> SoundsFrom(const std::string& list, int fromPass,
                                    std::initializer_list<const char*> sounds) {
    std::vector<std::string> played;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        if (std::stoi(line) < fromPass) {
            continue;
        }
        for (const char* sound : sounds) {
            if (line.find(sound) != std::string::npos) {
                played.push_back(line.substr(line.find(' ') + 1));
            }
        }
    }
    return played;
}

constexpr const char* kHermitage = "z1-hermitage-in";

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
    ExpectPlaying(pictures + "room.png", kHermitage);
    ExpectMiniGameOpen(pictures + "glyph.png", "telescope_view");
    ExpectPlaying(pictures + "rod.png", kHermitage);
    EXPECT_EQ(StateBeside(pictures + "rod.png").held, "") << "the rod went to the hermit";
    ExpectLooksLikeReference(pictures + "room.png", "hermitage_room.png");
    ExpectLooksLikeReference(pictures + "glyph.png", "hermitage_glyph.png");
    ExpectLooksLikeReference(pictures + "rod.png", "hermitage_rod.png");
}

// The rhythm game's way out: Escape, or a press well outside its board, leaves it unplayed, back
// in the room with no word of a loss, and the music sheet is not lost.
TEST_F(HermitageSession, ThePlayerLeavesTheOrgansRhythmGameByItsWayOut) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ASSERT_EQ(Run("hermitage_organ_left.txt",
                  "415:" + pictures + "organ_left.png;790:" + pictures + "organ_left_again.png",
                  800),
              0);
    // Neither game counts as played.
    const std::string flags = ReadFileBytes(saves + "0.pla");
    EXPECT_THAT(flags, ::testing::Not(::testing::HasSubstr("organ_game_music_sheet_completed")));
    EXPECT_THAT(flags, ::testing::Not(::testing::HasSubstr("(z1-hermitage-in:OrganGame 1)")));
    // Looked at: the room with the sheet on the pointer and no word over it, once left by
    // Escape and once by the press beside the board.
    // The room alone, played: no game, and nothing the leaving press reached beneath (the
    // slab under the press beside the board).
    for (const char* picture : {"organ_left.png", "organ_left_again.png"}) {
        ExpectPlaying(pictures + picture, kHermitage);
        const OpenState left = StateBeside(pictures + picture);
        EXPECT_EQ(left.processes, (std::vector<std::string>{"GameProc", "MenuProc"})) << picture;
        EXPECT_EQ(left.miniGame, "") << picture;
        EXPECT_EQ(left.held, "music_sheet") << picture;
    }
    ExpectLooksLikeReference(pictures + "organ_left.png", "hermitage_organ_left.png");
    ExpectLooksLikeReference(pictures + "organ_left_again.png", "hermitage_organ_left_again.png");
}

// The press that leaves the rhythm game beside its board does that alone: over the card machine
// it opens no page of the machine and tells no loss, over the slab it opens no gesture game. The
// room is played on after both: the menu button opens the options, whose "Save the game" saves.
TEST_F(HermitageSession, ThePressThatLeavesTheOrgansGameReachesNothingBeneathIt) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ProgramRun run = ScriptedSession(
        game, folder / "profile", "orvex-hermitage",
        std::string(ORVEX_TEST_SESSIONS) + "/hermitage_organ_left_over_things.txt", "", 680);
    run.environment["ORVEX_STATE"] =
        PassFiles(folder.Path(), {{260, "card_machine.txt"},
                                  {440, "slab.txt"},
                                  {540, "options.txt"},
                                  {660, "saved.txt"}});
    ASSERT_EQ(RunProgram(run), 0);
    const std::vector<std::string> room = {"GameProc", "MenuProc"};
    for (const char* snapshot : {"card_machine.txt", "slab.txt", "saved.txt"}) {
        const OpenState state = ReadOpenState(folder / snapshot);
        ASSERT_TRUE(state.read) << snapshot;
        EXPECT_EQ(state.processes, room) << snapshot << "\n" << state.text;
        EXPECT_EQ(state.miniGame, "") << snapshot;
        EXPECT_EQ(state.held, "music_sheet") << snapshot << ": the sheet stays in hand";
    }
    const OpenState options = ReadOpenState(folder / "options.txt");
    EXPECT_EQ(options.Top(), "ModalProc menus/ingame_options_menu.txt") << options.text;
    EXPECT_TRUE(std::filesystem::exists(saves + "0_quick.sav")) << "the game was saved";
}

// A note let fall past its key loses the rhythm game, which counts as not played: back in the
// room the organ says what went wrong.
TEST_F(HermitageSession, ANoteMissedOnTheOrganIsToldAsTheLoss) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ASSERT_EQ(Run("hermitage_organ_missed.txt", "800:" + pictures + "organ_missed.png", 820), 0);
    EXPECT_THAT(ReadFileBytes(saves + "0.pla"),
                ::testing::Not(::testing::HasSubstr("organ_game_music_sheet_completed")));
    // Looked at: the room with the organ's word over it, that a note reached the red line before
    // its own key played it.
    const OpenState missed = StateBeside(pictures + "organ_missed.png");
    EXPECT_EQ(missed.Top(), "DialogUiProc menus\\tutorials\\OraclesHermitageInterior\\msg10.txt")
        << missed.text;
    EXPECT_EQ(missed.miniGame, "") << missed.text;
    ExpectLooksLikeReference(pictures + "organ_missed.png", "hermitage_organ_missed.png");
}

// The organ's rhythm game won: before it closes, its board shows the tune won through the end
// delay; back in the room the win is booked.
TEST_F(HermitageSession, TheOrgansRhythmGameShowsItsWinBeforeItCloses) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ASSERT_EQ(Run("hermitage_organ_won.txt", "680:" + pictures + "organ_won.png", 900), 0);
    EXPECT_THAT(ReadFileBytes(saves + "0.pla"),
                ::testing::HasSubstr("(z1-hermitage-in:organ_game_music_sheet_completed 1)"));
    // Looked at: the board over the room, its lanes and keys lit golden under a golden note, no
    // note left in it.
    ExpectMiniGameShowsItsWin(pictures + "organ_won.png", "rockband");
    ExpectLooksLikeReference(pictures + "organ_won.png", "hermitage_organ_won.png");
}

// A wrong key played while the first note is alone at the top of its lane plays nothing; that
// note then gets to the red line and the game is lost. Back in the room the organ's word is true
// to what happened: the note's own key was not played.
TEST_F(HermitageSession, AWrongKeyOnTheOrganIsToldAsTheNotesOwnKeyNotPlayed) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ProgramRun run =
        ScriptedSession(game, folder / "profile", "orvex-hermitage",
                        std::string(ORVEX_TEST_SESSIONS) + "/hermitage_organ_wrong_key.txt",
                        "700:" + pictures + "organ_wrong_key.png", 720);
    run.environment["ORVEX_SOUNDS"] = folder / "sounds.txt";
    ASSERT_EQ(RunProgram(run), 0);
    // The key's press plays nothing, and the note that gets to the line ends the game.
    const std::vector<std::string> game =
        SoundsFrom(ReadFileBytes(folder / "sounds.txt"), 0,
                   {" sound cannot", " sound warning", " sound note"});
    EXPECT_EQ(game, (std::vector<std::string>{"sound cannot", "sound warning"}));
    EXPECT_THAT(ReadFileBytes(saves + "0.pla"),
                ::testing::Not(::testing::HasSubstr("organ_game_music_sheet_completed")));
    // Looked at: the room with the organ's word over it, that a note reached the red line before
    // its own key played it, and that a key plays only the note lit above it.
    const OpenState told = StateBeside(pictures + "organ_wrong_key.png");
    EXPECT_EQ(told.Top(), "DialogUiProc menus\\tutorials\\OraclesHermitageInterior\\msg10.txt")
        << told.text;
    EXPECT_EQ(told.miniGame, "") << told.text;
    ExpectLooksLikeReference(pictures + "organ_wrong_key.png", "hermitage_organ_wrong_key.png");
}

// Presses the game takes between two of its steps, with the pointer moving on: each acts on the
// key where it went down, also one whose pointer went on to where a press would leave the game
// before the step that takes it, and two clicks on two keys are two presses.
TEST_F(HermitageSession, EveryPressOnTheOrgansKeysActsWhereItWentDown) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ProgramRun run =
        ScriptedSession(game, folder / "profile", "orvex-hermitage",
                        std::string(ORVEX_TEST_SESSIONS) + "/hermitage_organ_press_and_move.txt",
                        "230:" + pictures + "organ_pressed.png", 240);
    run.environment["ORVEX_SOUNDS"] = folder / "sounds.txt";
    ASSERT_EQ(RunProgram(run), 0);
    const std::vector<std::string> presses = SoundsFrom(
        ReadFileBytes(folder / "sounds.txt"), 180, {" sound cannot", " sound note"});
    EXPECT_EQ(presses, (std::vector<std::string>{"sound cannot", "sound cannot", "sound cannot"}));
    // Looked at: the rhythm game still open over the room.
    ExpectMiniGameOpen(pictures + "organ_pressed.png", "rockband1");
    ExpectLooksLikeReference(pictures + "organ_pressed.png", "hermitage_organ_pressed.png");
}

// The lantern, cold while the room's games are not won, answers a click with what it waits for.
TEST_F(HermitageSession, TheColdLanternTellsWhatItWaitsFor) {
    ASSERT_NO_FATAL_FAILURE(StartInTheHermitage());
    ASSERT_EQ(Run("hermitage_lantern_cold.txt", "100:" + pictures + "lantern_cold.png", 120), 0);
    // Looked at: the room with the lantern's word over it.
    const OpenState told = StateBeside(pictures + "lantern_cold.png");
    EXPECT_EQ(told.Top(),
              "DialogUiProc menus\\tutorials\\OraclesHermitageInterior\\lantern_cold.txt")
        << told.text;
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
    for (const char* picture : {"credits.png", "credits_later.png"}) {
        const OpenState credits = StateBeside(pictures + picture);
        EXPECT_EQ(credits.processes, std::vector<std::string>{"MenuProc"}) << credits.text;
        EXPECT_EQ(credits.menu, "menus/credits_fade.txt") << credits.text;
    }
    ExpectLooksLikeReference(pictures + "credits.png", "hermitage_end_credits.png");
    ExpectLooksLikeReference(pictures + "credits_later.png", "hermitage_end_credits_later.png");
}

} // namespace
