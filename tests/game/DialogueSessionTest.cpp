// The real orvexgame, headless, on a scripted tour of the dialogues and the menu screens'
// effects, and on the first click after the barrow's hint: what a player would see of it and
// what it leaves in the profile.

#include "engine/Application.h"
#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "tests/world/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The reference pictures were looked at: the main menu with its items flown in under drifting
// clouds and fog; the credits with the panel slid in, a firework burst in the sky beside
// it, blinking lamps, two cards side by side and the coloured lights; Katya's page at the barrow
// with her portrait, the window and the red hint, the HUD's menu button faded away.
TEST(DialogueSession, AFirstStartToursTheMenusAndClicksThroughTheBarrowsDialogue) {
    TempFolder folder;
    const std::string profile = folder / "profile";
    ProgramRun run;
    run.folder = DEMO_GAME_FOLDER;
    run.environment = {
        {"XDG_DATA_HOME", profile},
        {"ORVEX_INSTANCE", "orvex-dialogue-session-" + std::to_string(::getpid())},
        {"ORVEX_MESSAGE_BOX", "ok"},
        {"ORVEX_SEED", "1"},
        {"ORVEX_STEP_CLOCK", "1"},
        {"ORVEX_SCRIPT", std::string(ORVEX_TEST_SESSIONS) + "/dialogue_tour.txt"},
        {"ORVEX_SCREENSHOT", "400:" + folder / "tour_main_menu.png" + ";560:" +
                                 folder / "tour_credits.png" + ";1140:" +
                                 folder / "tour_dialogue.png"},
        {"ORVEX_END", "3000"}, // only when the script goes wrong
    };
    run.holdSoundness = true;
    ASSERT_EQ(RunProgram(run), 0);

    const OpenState menu = StateBeside(folder / "tour_main_menu.png");
    EXPECT_EQ(menu.Top(), "MenuProc") << menu.text;
    EXPECT_THAT(menu.menu, ::testing::HasSubstr("main_menu")) << menu.text;
    const OpenState credits = StateBeside(folder / "tour_credits.png");
    EXPECT_EQ(credits.Top(), "MenuProc") << credits.text;
    EXPECT_THAT(credits.menu, ::testing::HasSubstr("credits")) << credits.text;
    const OpenState dialogue = StateBeside(folder / "tour_dialogue.png");
    EXPECT_EQ(dialogue.Top(), "DialogUiProc menus\\dialogs\\barrow_katya.txt") << dialogue.text;
    EXPECT_THAT(dialogue.location, ::testing::HasSubstr("z1-barrow-out")) << dialogue.text;
    for (const char* picture : {"tour_main_menu.png", "tour_credits.png", "tour_dialogue.png"}) {
        ExpectLooksLikeReference(folder / picture, picture);
    }
    // Both dialogues of the first visit were shown to their end, and the hint was clicked away.
    const std::string player =
        ReadFileBytes(profile + "/Saved Games/Vostrel Games/Orvex/0.pla");
    for (const char* flag : {"(z1-barrow-out:dialog1_killed 1)",
                             "(z1-barrow-out:glyphstone_hint_killed 1)",
                             "(z1-barrow-out:glyphstone_tutorial_killed 1)"}) {
        EXPECT_THAT(player, ::testing::HasSubstr(flag));
    }
}

// The first visit before the barrow, started there: its glyph-stone hint holds the game's pointer
// where it was clicked away while it goes, and takes no click then. The first press on the chest
// after it, made while it goes or once it has gone with no move since the pointer went to the
// chest, opens the chest's dialogue, also when the hand moves on to the key at once after the
// press made while the hint goes. Looked at: the "locked" dialogue over the barrow.
class HintSession : public testing::TestWithParam<const char*> {
protected:
    void TearDown() override {
        ResetWorldGlobals();
        App = Application();
    }

    TempFolder folder;
};

TEST_P(HintSession, TheFirstPressOnTheChestAfterTheHintOpensItsDialogue) {
    namespace fs = std::filesystem;
    const std::string game = folder / "game";
    fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
    {
        std::ofstream config(game + "/config.txt", std::ios::app);
        config << "(start_from_level \"levels\\z1-barrow-out.txt\")\n";
    }
    ASSERT_TRUE(MakeSessionProfile(folder / "profile/Saved Games/Vostrel Games/Orvex/"));
    const std::string script = std::string(ORVEX_TEST_SESSIONS) + "/" + GetParam() + ".txt";
    ASSERT_EQ(RunProgram(ScriptedSession(game, folder / "profile", "orvex-hint-session", script,
                                         "410:" + folder / "chest.png", 420)),
              0);
    const OpenState chest = StateBeside(folder / "chest.png");
    EXPECT_EQ(chest.Top(), "DialogUiProc menus\\tutorials\\chest_locked.txt") << chest.text;
    EXPECT_THAT(chest.location, ::testing::HasSubstr("z1-barrow-out")) << chest.text;
    ExpectLooksLikeReference(folder / "chest.png", "hint_chest.png");
}

INSTANTIATE_TEST_SUITE_P(Presses, HintSession,
                         testing::Values("hint_chest_closing", "hint_chest_after",
                                         "hint_chest_moving_on"));

} // namespace
