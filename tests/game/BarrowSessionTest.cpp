// The real orvexgame, run headless on the demo data through the barrow's inner chamber (its door
// opened by the barrow's offering on the way in): the glyph stone won, the lock door left by Escape
// and then won, the wall filled; its flags in the profile and its pictures against their references
// (both looked at: the stone screen with its symbol buttons and the fire sigil under the cursor,
// over the standing stone with its two panels of empty places, the wand in its tool slot; the wall
// broken open on the dark passage behind it, the way onwards with the forward arrow back, and the
// doors of the stone and the lock golden). Then, started in the chamber itself, the games played
// with things kept in the inventory bar: the steam machine, the clock door, the wheel of time left
// by Escape and then won; and the in-game menu opened as the glyph stones fade away, over the
// chamber as it is.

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

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The in-game options over the chamber, with no mini-game left.
void ExpectTheOptionsOverTheChamber(const std::string& picture) {
    const OpenState state = StateBeside(picture);
    EXPECT_EQ(state.Top(), "ModalProc menus/ingame_options_menu.txt") << state.text;
    EXPECT_EQ(state.miniGame, "") << state.text;
    EXPECT_THAT(state.location, ::testing::HasSubstr("z1-barrow-in")) << state.text;
}

// Three runs on one profile, each continuing the save game of the one before, so that no run is
// long: the stone, the lock, the wall.
TEST(BarrowSessionTest, TheStoneAndTheLockAreWonAndTheWallIsFilled) {
    TempFolder folder;
    const std::string profile = folder / "profile";
    const std::string sessions = ORVEX_TEST_SESSIONS;
    const auto run = [&](const std::string& script, const std::string& screenshot,
                         const std::string& end) {
        ProgramRun program;
        program.folder = DEMO_GAME_FOLDER;
        program.environment = {
            {"XDG_DATA_HOME", profile},
            {"ORVEX_INSTANCE", "orvex-barrow-test-" + std::to_string(::getpid())},
            {"ORVEX_MESSAGE_BOX", "ok"},
            {"ORVEX_SEED", "1"},
            {"ORVEX_STEP_CLOCK", "1"},
            {"ORVEX_SCRIPT", sessions + "/" + script},
            {"ORVEX_END", end},
        };
        if (!screenshot.empty()) {
            program.environment["ORVEX_SCREENSHOT"] = screenshot;
        }
        program.holdSoundness = true;
        return RunProgram(program);
    };
    const std::string player = profile + "/Saved Games/Vostrel Games/Orvex/0.pla";

    ASSERT_EQ(run("barrow_stones.txt", "2300:" + folder / "stones.png", "3340"), 0);
    EXPECT_THAT(ReadFileBytes(player),
                ::testing::HasSubstr("(z1-barrow-in:barrow_stones_completed 1)"));
    ASSERT_EQ(run("barrow_lock.txt", "", "2250"), 0);
    ASSERT_EQ(run("barrow_wall.txt", "880:" + folder / "wall.png", "900"), 0);

    const std::string flags = ReadFileBytes(player);
    for (const char* flag : {"(z1-barrow-in:barrow_stones_completed 1)",
                             "(z1-barrow-in:lock_door_completed 1)",
                             "(z1-barrow-in:screen_sun_filled 1)",
                             "(z1-barrow-in:screen_moon_filled 1)",
                             "(z1-barrow-in:screen_star_filled 1)",
                             "(z1-barrow-in:barrow_wall_done 1)"}) {
        EXPECT_THAT(flags, ::testing::HasSubstr(flag));
    }
    // Not won (the chamber's won doors read these flags, so they may stand at 0).
    for (const char* flag : {"steam_machine_completed 1", "clock_door_completed 1",
                             "wheel_of_time_completed 1"}) {
        EXPECT_THAT(flags, ::testing::Not(::testing::HasSubstr(flag)));
    }
    // The stone's game open over the chamber; the chamber played again after the wall.
    ExpectMiniGameOpen(folder / "stones.png", "barrow_stones");
    ExpectPlaying(folder / "wall.png", "z1-barrow-in");
    ExpectLooksLikeReference(folder / "stones.png", "barrow_stones.png");
    ExpectLooksLikeReference(folder / "wall.png", "barrow_wall.png");
}

// Before the barrow on its first visit, the glyph-stone hint shows its line "Find a way into the
// barrow." over the location until a click. That click is the location's too: the old key clicked
// under the line is picked up by it, once the hint has gone, and then goes into the bar. Looked
// at: the hint gone, the key on the pointer and no longer on the ground.
TEST(BarrowSessionTest, TheClickThatClosesTheHintPicksUpTheKeyBeneathIt) {
    TempFolder folder;
    const std::string profile = folder / "profile";
    std::filesystem::copy(std::string(ORVEX_TEST_WHOLE) + "/new_profile/profile", profile,
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(RunProgram(ScriptedSession(
                  DEMO_GAME_FOLDER, profile, "orvex-barrow-key",
                  std::string(ORVEX_TEST_SESSIONS) + "/barrow_key_under_hint.txt",
                  "980:" + folder / "key.png", 1020)),
              0);
    const std::string player =
        ReadFileBytes(profile + "/Saved Games/Vostrel Games/Orvex/0.pla");
    EXPECT_THAT(player, ::testing::HasSubstr("(z1-barrow-out:old_key_killed 1)"));
    EXPECT_THAT(player, ::testing::HasSubstr("(slot 0 old_key 1)"));
    ExpectPlaying(folder / "key.png", "z1-barrow-out");
    EXPECT_EQ(StateBeside(folder / "key.png").held, "old_key");
    ExpectLooksLikeReference(folder / "key.png", "barrow_key_under_hint.png");
}

// The same line takes the player's first click on the old key however soon it comes after the
// line showed: the hint goes, and the key is picked up, with its sound. Each row is how many
// passes after the line showed the key is clicked: half a second and a second and a half, which
// its first two seconds once swallowed whole, and three seconds.
class KeyUnderTheNewHint : public testing::TestWithParam<int> {
protected:
    void TearDown() override {
        ResetWorldGlobals();
        App = Application();
    }

    TempFolder folder;
};

TEST_P(KeyUnderTheNewHint, TheFirstClickOnTheKeyClosesTheHintAndPicksItUp) {
    namespace fs = std::filesystem;
    // Started before the barrow with Katya still to speak: her first page clicked on and her
    // last closed by the press at 250; the hint's line shows from pass 260.
    constexpr int kHintShows = 260;
    const int click = kHintShows + GetParam();
    const std::string game = folder / "game";
    fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
    {
        std::ofstream config(game + "/config.txt", std::ios::app);
        config << "(start_from_level \"levels\\z1-barrow-out.txt\")\n";
    }
    ASSERT_TRUE(MakeSessionProfile(folder / "profile/Saved Games/Vostrel Games/Orvex/"));
    const std::string script = folder / "session.txt";
    {
        std::ofstream out(script);
        out << "150 click 300 200\n250 click 300 200\n" << click << " click 180 640\n";
    }
    ProgramRun run = ScriptedSession(game, folder / "profile", "orvex-key-under-new-hint", script,
                                     "", click + 110);
    run.environment["ORVEX_STATE"] =
        PassFiles(folder.Path(), {{click - 1, "hint.txt"}, {click + 100, "key.txt"}});
    run.environment["ORVEX_SOUNDS"] = folder / "sounds.txt";
    ASSERT_EQ(RunProgram(run), 0);
    const OpenState hint = ReadOpenState(folder / "hint.txt");
    EXPECT_EQ(hint.Top(), "DialogUiProc menus\\dialogs\\glyphstone_hint.txt") << hint.text;
    const OpenState key = ReadOpenState(folder / "key.txt");
    EXPECT_EQ(key.processes, (std::vector<std::string>{"GameProc", "MenuProc"})) << key.text;
    EXPECT_EQ(key.held, "old_key") << key.text;
    std::vector<std::string> heard;
    std::istringstream sounds(ReadFileBytes(folder / "sounds.txt"));
    for (std::string line; std::getline(sounds, line);) {
        if (std::stoi(line) >= click) {
            heard.push_back(line.substr(line.find(' ') + 1));
        }
    }
    EXPECT_THAT(heard, ::testing::Contains("sound pickup"));
}

INSTANTIATE_TEST_SUITE_P(PassesAfterTheLineShowed, KeyUnderTheNewHint,
                         testing::Values(30, 90, 180));

class BarrowBarSession : public testing::Test {
protected:
    void TearDown() override {
        ResetWorldGlobals();
        App = Application();
    }

    // A game folder that starts in the chamber, and a profile there; the folder of the player
    // files.
    std::string StartInTheChamber() {
        namespace fs = std::filesystem;
        fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
        {
            std::ofstream config(game + "/config.txt", std::ios::app);
            config << "(start_from_level \"levels\\z1-barrow-in.txt\")\n";
        }
        const std::string saves = profile + "/Saved Games/Vostrel Games/Orvex/";
        fs::create_directories(saves);
        App.saveFolder = saves;
        EXPECT_TRUE(CreatePlayerFileFolder());
        EXPECT_TRUE(Player::CreateProfile(0, "Ann"));
        ResetWorldGlobals();
        return saves;
    }

    int Run(const std::string& script, const std::string& screenshot, const std::string& end) {
        ProgramRun program;
        program.folder = game;
        program.environment = {
            {"XDG_DATA_HOME", profile},
            {"ORVEX_INSTANCE", "orvex-barrow-bar-test-" + std::to_string(::getpid())},
            {"ORVEX_MESSAGE_BOX", std::nullopt}, // a box would be a failure here
            {"ORVEX_SEED", "1"},
            {"ORVEX_STEP_CLOCK", "1"},
            {"ORVEX_SCRIPT", std::string(ORVEX_TEST_SESSIONS) + "/" + script},
            {"ORVEX_END", end},
        };
        if (!screenshot.empty()) {
            program.environment["ORVEX_SCREENSHOT"] = screenshot;
        }
        program.holdSoundness = true;
        return RunProgram(program);
    }

    TempFolder folder;
    const std::string game = folder / "game";
    const std::string profile = folder / "profile";
};

// Three runs on one profile, each started in the chamber by the game's configuration: the gears
// gathered into the bar and the machine filled; the wall taken as broken, the keys gathered and
// set into the clock door,
// the wheel opened and left by Escape; the wheel won.
TEST_F(BarrowBarSession, TheMachineTheClockDoorAndTheWheelAreWonWithThingsFromTheBar) {
    const std::string saves = StartInTheChamber();
    const std::string player = saves + "0.pla";
    const auto flag = [](const char* name) {
        return ::testing::HasSubstr(std::string("(z1-barrow-in:") + name + " 1)");
    };

    ASSERT_EQ(Run("barrow_steam.txt", "1262:" + folder / "steam.png", "1520"), 0);
    EXPECT_THAT(ReadFileBytes(player), flag("steam_machine_completed"));

    // The keys lie about once the chamber's wall has broken.
    {
        Player ann;
        ASSERT_TRUE(ann.Load(0, false));
        ann.SetFlag("z1-barrow-in", "barrow_wall_done", 1);
    }
    ASSERT_EQ(Run("barrow_clock.txt", "515:" + folder / "clock.png", "1100"), 0);
    EXPECT_THAT(ReadFileBytes(player), flag("clock_door_completed"));
    EXPECT_THAT(ReadFileBytes(player),
                ::testing::Not(::testing::HasSubstr("wheel_of_time_completed 1")))
        << "the wheel left by Escape is not won";

    ASSERT_EQ(Run("barrow_wheel.txt", "545:" + folder / "wheel.png", "800"), 0);
    const std::string flags = ReadFileBytes(player);
    for (const char* name : {"steam_machine_completed", "clock_door_completed",
                             "wheel_of_time_completed", "librarian_key_red_killed",
                             "gear_big2_killed"}) {
        EXPECT_THAT(flags, flag(name));
    }

    // Looked at: seven gears of the train in the machine, round its board from the left over the
    // top, the last medium one on the cursor and the empty axle of the last slot drawn, the bar
    // emptied; the clock door with its dial, the red and green keys in their holes and circles
    // lit, the blue hole and its dark socket waiting, the blue key on the cursor; the wheel with
    // its dots counting up clockwise from straight up and its eight sparks flying out.
    const struct {
        const char* picture;
        const char* miniGame;
        const char* held;
    } games[] = {{"steam.png", "steam_machine", "gear_medium4"},
                 {"clock.png", "clock_door", "librarian_key_blue"},
                 {"wheel.png", "wheel_of_time", ""}};
    for (const auto& game : games) {
        ExpectMiniGameOpen(folder / game.picture, game.miniGame);
        EXPECT_EQ(StateBeside(folder / game.picture).held, game.held) << game.picture;
    }
    ExpectLooksLikeReference(folder / "steam.png", "barrow_steam.png");
    ExpectLooksLikeReference(folder / "clock.png", "barrow_clock.png");
    ExpectLooksLikeReference(folder / "wheel.png", "barrow_wheel.png");
}

// A mini-game fading away takes no more input: once the chamber shows through more than the
// glyph stones left by Escape, the first press on the HUD's menu button opens the in-game menu,
// although the stones had not quite gone when it went down. Looked at: the options over the
// chamber, the stones gone.
TEST_F(BarrowBarSession, TheMenuPressedAsTheStonesFadeAwayOpens) {
    StartInTheChamber();
    ASSERT_EQ(Run("barrow_stones_menu.txt", "500:" + folder / "menu.png", "520"), 0);
    ExpectTheOptionsOverTheChamber(folder / "menu.png");
    ExpectLooksLikeReference(folder / "menu.png", "barrow_stones_menu.png");
}

// The menu opened some seconds after the glyph stones were left by Escape, as they fade away,
// shows the chamber as it is: the location read back from the save game as the stones went has
// not taken a step yet, and what the bar holds must not lie in the chamber behind the menu.
// Looked at: the options over the chamber, the sun, moon and star, two gears and the three keys
// gone from it and held in the bar. Where each of them lay, the chamber behind the menu is the
// chamber after Resume.
TEST_F(BarrowBarSession, TheMenuAfterTheStonesShowsTheChamberAsItIs) {
    StartInTheChamber();
    {
        Player ann;
        ASSERT_TRUE(ann.Load(0, false));
        ann.SetFlag("z1-barrow-in", "barrow_wall_done", 1);
    }
    ASSERT_EQ(Run("barrow_taken_stones_menu.txt",
                  "1070:" + folder / "menu.png;1280:" + folder / "resumed.png", "1300"),
              0);
    ExpectTheOptionsOverTheChamber(folder / "menu.png");
    ExpectPlaying(folder / "resumed.png", "z1-barrow-in");
    ExpectLooksLikeReference(folder / "menu.png", "barrow_taken_stones_menu.png");

    if (!PicturesToHold("the chamber behind the menu against the chamber after Resume")) {
        return;
    }
    const Picture menu = ReadPicture(folder / "menu.png");
    const Picture resumed = ReadPicture(folder / "resumed.png");
    const struct {
        const char* thing;
        int x, y;
    } places[] = {{"sun", 90, 640},       {"moon", 196, 612},      {"star", 940, 630},
                  {"small gear", 300, 620}, {"medium gear", 250, 130}, {"red key", 60, 420},
                  {"green key", 964, 420}, {"blue key", 780, 620}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.thing);
        const PictureDifference difference =
            ComparePictures(CropPicture(menu, place.x - 20, place.y - 20, 40, 40),
                            CropPicture(resumed, place.x - 20, place.y - 20, 40, 40));
        ASSERT_TRUE(difference.sameSize);
        EXPECT_LT(difference.meanChannelDifference, kPictureTolerance.meanChannelDifference);
    }
}

} // namespace
