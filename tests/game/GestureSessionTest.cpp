// The real orvexgame at the hermitage's inner room, started there by its configuration with a
// profile the test made (the wand and the chromatic lens handed out earlier in the demo): a
// scripted player picks the wand on the bar inside the slab's game and draws through its tutorial
// and the game, and presses the star chart as the game fades away (or the HUD's menu button while
// the game shows its win); another draws the star sign through the telescope and the square of
// the rune in the beam; a third draws that square from the organ. What the player keeps (the
// profile: flags and energy, each game rewarded once), what the player sees (a stroke's trail,
// the room after) and the exit status.

#include "engine/Application.h"
#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldFixture.h"
#include "world/Player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kRoom = "z1-hermitage-in";

class GestureSession : public testing::Test {
protected:
    void SetUp() override {
        fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
        std::ofstream config(game + "/config.txt", std::ios::app);
        config << "(start_from_level \"levels\\" << kRoom << ".txt\")\n";
    }

    void TearDown() override {
        ResetWorldGlobals();
        App = Application();
    }

    // One run of a session script, ending at that pass; pictures (pass, name) into the folder.
    int Run(const std::string& script, const std::vector<std::pair<int, std::string>>& pictures,
            int end) {
        std::string screenshots;
        for (const auto& [pass, name] : pictures) {
            screenshots +=
                (screenshots.empty() ? "" : ";") + std::to_string(pass) + ":" + Picture(name);
        }
        return RunProgram(ScriptedSession(game, folder / "profile", "orvex-gesture",
                                          std::string(ORVEX_TEST_SESSIONS) + "/" + script,
                                          screenshots, end));
    }

    // Where a picture is taken: the test's folder, or GESTURE_PICTURES to keep them.
    std::string Picture(const std::string& name) const {
        const char* keep = std::getenv("GESTURE_PICTURES");
        return (keep != nullptr ? std::string(keep) : std::string(folder / "")) + name;
    }

    // The profile as the run left it.
    Player& Profile() { return ReadSessionProfile(saves); }

    static std::string Here(const char* flag) { return std::string(kRoom) + ":" + flag; }

    TempFolder folder;
    const std::string game = folder / "game";
    const std::string saves = folder / "profile/Saved Games/Vostrel Games/Orvex/";
};

TEST_F(GestureSession, TheWandPickedInTheSlabsGameDrawsThroughItsTutorialAndWinsItOnce) {
    ASSERT_TRUE(MakeSessionProfile(saves));
    ASSERT_EQ(Run("hermitage_gesture_tutorial.txt",
                  {{1290, "gesture_trail.png"}, {1800, "gesture_chart.png"}}, 2400),
              0);
    Player& player = Profile();
    EXPECT_EQ(player.GetFlag("global:tutorial_gesture_completed"), 1);
    EXPECT_EQ(player.GetFlag(Here("minigame1_completed")), 1);
    // The star sign's own flag is not the slab's.
    EXPECT_EQ(player.GetFlag(Here("star_sign_completed")), 0);
    // The won game's reward, once: the slab, clicked again, opens nothing.
    EXPECT_EQ(player.GetEnergy(), 1);
    // Looked at: the slab with the sort, row and column runes lit, the flash's line written on
    // the slab under the runes, and the trail of the flash stroke glowing behind the wand's
    // cursor.
    ExpectMiniGameOpen(Picture("gesture_trail.png"), "hermitage_gestures");
    ExpectMiniGameOpen(Picture("gesture_chart.png"), "telescope_gestures");
    EXPECT_NE(StateBeside(Picture("gesture_trail.png")).miniGame,
              StateBeside(Picture("gesture_chart.png")).miniGame)
        << "the star sign's game, not the slab's";
    ExpectLooksLikeReference(Picture("gesture_trail.png"), "gesture_trail.png");
    // The first press after the game, made while it still faded away, counts: the star sign's
    // game over the room, the chart on the wall behind it. Looked at.
    ExpectLooksLikeReference(Picture("gesture_chart.png"), "gesture_chart.png");
    // The room's round window above the slab is left clear of the line, as the room shows it: a
    // line is too small a share of the whole picture to tell.
    if (!PicturesToHold("the room's window clear of the slab's line")) {
        return;
    }
    const auto window = [](const std::string& picture) {
        return CropPicture(ReadPicture(picture), 440, 30, 160, 80);
    };
    ExpectWithinTolerance(
        ComparePictures(window(Picture("gesture_trail.png")),
                        window(std::string(ORVEX_TEST_REFERENCES) + "/gesture_room.png")),
        "the room's window");
}

// The tutorial's last page closed wins the slab's game, which shows its win for some seconds more
// and takes no input meanwhile: the HUD's menu button pressed then is not lost, the options open
// over the room as the game goes.
TEST_F(GestureSession, TheMenuPressedWhileTheWonGameShowsItsWinOpensAsTheGameGoes) {
    ASSERT_TRUE(MakeSessionProfile(saves));
    constexpr int kLastPageClosed = 1460;
    constexpr int kMenuPressed = 1560;
    const std::string script = folder / "session.txt";
    {
        std::ifstream tutorial(std::string(ORVEX_TEST_SESSIONS) +
                               "/hermitage_gesture_tutorial.txt");
        std::ofstream out(script);
        for (std::string line; std::getline(tutorial, line);) {
            if (!line.empty() && line[0] != '#' && std::stoi(line) <= kLastPageClosed) {
                out << line << "\n";
            }
        }
        out << kMenuPressed << " click 990 34\n";
    }
    ProgramRun run = ScriptedSession(game, folder / "profile", "orvex-gesture", script, "", 2010);
    run.environment["ORVEX_STATE"] =
        PassFiles(folder.Path(), {{kMenuPressed - 1, "won.txt"}, {2000, "menu.txt"}});
    ASSERT_EQ(RunProgram(run), 0);
    EXPECT_EQ(Profile().GetFlag(Here("minigame1_completed")), 1);
    const OpenState won = ReadOpenState(folder / "won.txt");
    EXPECT_EQ(won.Top(), "GameModalProc") << won.text;
    EXPECT_THAT(won.miniGame, ::testing::HasSubstr("hermitage_gestures")) << won.text;
    const OpenState menu = ReadOpenState(folder / "menu.txt");
    EXPECT_EQ(menu.processes,
              (std::vector<std::string>{"ModalProc menus/ingame_options_menu.txt", "GameProc",
                                        "MenuProc"}))
        << menu.text;
    EXPECT_EQ(menu.miniGame, "") << menu.text;
}

TEST_F(GestureSession, TheStarSignAndTheRuneInTheBeamEachRewardOnce) {
    // After the slab's game: its tutorial done and its game won.
    ASSERT_TRUE(MakeSessionProfile(
        saves, {{"global", "tutorial_gesture_completed"}, {kRoom, "minigame1_completed"}}));
    ASSERT_EQ(Run("hermitage_gesture_rune.txt", {{1100, "gesture_room.png"}}, 1120), 0);
    Player& player = Profile();
    EXPECT_EQ(player.GetFlag(Here("minigame1_completed")), 1);
    EXPECT_EQ(player.GetFlag(Here("star_sign_completed")), 1);
    EXPECT_EQ(player.GetFlag(Here("lens_rune_killed")), 1);
    // The star sign's own energy and its won game's, once (the chart, clicked again, opens
    // nothing); the rune's one, once (its square drawn twice).
    EXPECT_EQ(player.GetEnergy(), 3);
    // Looked at: the room after, the slab and the star chart gone with their games won, and the
    // rune in the beam gone with its reward.
    ExpectPlaying(Picture("gesture_room.png"), kRoom);
    ExpectLooksLikeReference(Picture("gesture_room.png"), "gesture_room.png");
}

// With the wand in hand a press on the organ that goes on into a stroke is only a stroke: the
// square drawn from it rewards the rune in the beam, and the organ says nothing. A press let go
// where it went down is still a click: the organ's refusal.
TEST_F(GestureSession, AStrokeStartedOnTheOrganIsNoClickOnIt) {
    ASSERT_TRUE(MakeSessionProfile(saves));
    ASSERT_EQ(Run("hermitage_gesture_organ.txt",
                  {{296, "gesture_organ_stroke.png"}, {360, "gesture_organ_click.png"}}, 380),
              0);
    Player& player = Profile();
    EXPECT_EQ(player.GetFlag(Here("lens_rune_killed")), 1);
    EXPECT_EQ(player.GetEnergy(), 1);
    // Looked at: the room after the square, the rune gone and no box over it, the wand's cursor
    // on the organ; then the organ's "stays silent" box.
    ExpectPlaying(Picture("gesture_organ_stroke.png"), kRoom);
    const OpenState refused = StateBeside(Picture("gesture_organ_click.png"));
    EXPECT_EQ(refused.Top(), "DialogUiProc menus\\tutorials\\OraclesHermitageInterior\\msg9.txt")
        << refused.text;
    EXPECT_EQ(refused.miniGame, "") << refused.text;
    ExpectLooksLikeReference(Picture("gesture_organ_stroke.png"), "gesture_organ_stroke.png");
    ExpectLooksLikeReference(Picture("gesture_organ_click.png"), "gesture_organ_click.png");
}

} // namespace
