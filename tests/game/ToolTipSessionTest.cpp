// Tips as a player reads them in the real program, headless, on the demo data: whole at the
// bottom edge of the screen, one at a time, gone with a mini-game that fades away, the clearing's
// tip gone a while after it showed, and over everything but the pointer, clear of the thing it
// holds. What the player sees is the point: each run is held against reference pictures, each of
// them looked at when it was kept.

#include "engine/Application.h"
#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldFixture.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Shot {
    int pass;
    std::string name; // the reference picture's file name
};

// The part of a picture where a tip shows or must not: held closer than the whole picture, in
// which a line of text is too small a share to tell.
struct Region {
    int x, y, width, height;
};

class ToolTipSession : public testing::Test {
protected:
    void TearDown() override {
        ResetWorldGlobals();
        App = Application();
    }

    // Starts from the player files a stage of the whole game left, when one is named.
    void StartFrom(const std::string& stage) {
        fs::copy(fs::path(ORVEX_TEST_WHOLE) / stage / "profile", profile,
                 fs::copy_options::recursive);
    }

    // Runs from now on start in the location, in a game folder of the test's own; its save game
    // is left out, so that the location comes as the level file and the player's flags make it.
    void StartIn(const std::string& location) {
        game = folder / "game";
        fs::remove_all(game);
        fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
        std::ofstream config(game + "/config.txt", std::ios::app);
        config << "(start_from_level \"levels\\" << location << ".txt\")\n";
        fs::remove(Saves() + "0.sav");
    }

    // The item put into the bar's slot of the profile in slot 0.
    void PutIntoSlot(const std::string& item, int slot) {
        App.saveFolder = Saves();
        ASSERT_TRUE(Player::SelectProfile(0));
        CurrentPlayer->AddItemToSlot(item, slot);
        ASSERT_TRUE(CurrentPlayer->Save());
        ResetWorldGlobals();
        App = Application();
    }

    // The count of the tool (the wand 0 .. the scrying orb 3) of the profile in slot 0.
    void OwnTool(int tool, int count) {
        App.saveFolder = Saves();
        ASSERT_TRUE(Player::SelectProfile(0));
        CurrentPlayer->SetPermanentCount(count, tool);
        ASSERT_TRUE(CurrentPlayer->Save());
        ResetWorldGlobals();
        App = Application();
    }

    std::string Saves() const { return profile + "/Saved Games/Vostrel Games/Orvex/"; }

    int Run(const std::string& script, const std::vector<Shot>& shots, int endPass) const {
        std::string screenshots;
        for (const Shot& shot : shots) {
            screenshots += (screenshots.empty() ? "" : ";") + std::to_string(shot.pass) + ":" +
                           folder / shot.name;
        }
        return RunProgram(ScriptedSession(game, profile, "orvex-tips-session",
                                          std::string(ORVEX_TEST_SESSIONS) + "/" + script,
                                          screenshots, endPass));
    }

    void ExpectLooksAsReference(const std::string& name, const Region& tip) const {
        SCOPED_TRACE(name);
        if (!PicturesToHold(name + " and its tip")) {
            return;
        }
        const Picture shot = ReadPicture(folder / name);
        const Picture reference = ReadPicture(std::string(ORVEX_TEST_REFERENCES) + "/" + name);
        ExpectWithinTolerance(ComparePictures(shot, reference));
        // The tip's small region alone, where a few pixels weigh more: twice the tolerance.
        const PictureDifference near =
            ComparePictures(CropPicture(shot, tip.x, tip.y, tip.width, tip.height),
                            CropPicture(reference, tip.x, tip.y, tip.width, tip.height));
        ASSERT_TRUE(near.sameSize);
        EXPECT_LT(near.meanChannelDifference, 2 * kPictureTolerance.meanChannelDifference);
        EXPECT_LT(near.shareOfDifferentPixels, 2 * kPictureTolerance.shareOfDifferentPixels);
    }

    // What was open when the picture was taken: the location played, with the thing on the
    // pointer.
    void ExpectPlayingHolding(const std::string& name, const std::string& location,
                              const std::string& held) const {
        ExpectPlaying(folder / name, location);
        EXPECT_EQ(StateBeside(folder / name).held, held) << name;
    }

    TempFolder folder;
    std::string profile = folder / "profile";
    std::string game = DEMO_GAME_FOLDER;
};

// Looked at: the map's way back with "Go back" whole above the bottom edge, in its dark halo on
// the parchment; the chest fading away over the ring, with only "A silver ring" under the
// pointer; the ring in the bar's first slot with "A silver ring" whole above the bottom edge.
TEST_F(ToolTipSession, TipsAtTheBottomEdgeAreWholeAndOneShowsAtATime) {
    fs::create_directories(profile);
    ASSERT_EQ(Run("tips_map_and_chest.txt",
                  {{640, "tips_map_back.png"},
                   {1440, "tips_chest_key.png"},
                   {1700, "tips_bar_bottom.png"}},
                  3000),
              0);
    ExpectPlayingHolding("tips_map_back.png", "wood_map", "");
    ExpectPlayingHolding("tips_chest_key.png", "z1-barrow-out", "");
    ExpectPlayingHolding("tips_bar_bottom.png", "z1-barrow-out", "");
    ExpectLooksAsReference("tips_map_back.png", {900, 720, 124, 48});
    ExpectLooksAsReference("tips_chest_key.png", {180, 470, 200, 40});
    ExpectLooksAsReference("tips_bar_bottom.png", {140, 730, 200, 38});
}

// Looked at: the steam machine's board half faded over the chamber, the pointer over the last
// gear and no tip left over it.
TEST_F(ToolTipSession, AMiniGamesTipsGoAsItFadesAwayWon) {
    fs::create_directories(profile);
    StartFrom("barrow_in");
    ASSERT_EQ(Run("tips_win_fade.txt", {{1850, "tips_win_fade.png"}}, 1860), 0);
    ExpectMiniGameOpen(folder / "tips_win_fade.png", "steam_machine");
    ExpectLooksAsReference("tips_win_fade.png", {480, 520, 340, 70});
}

// Looked at: "All three found!" above the pointer over the emptied bar, then the same clearing
// without it.
TEST_F(ToolTipSession, TheClearingsTipForItsFindsFadesAway) {
    fs::create_directories(profile);
    ASSERT_EQ(Run("tips_finds.txt", {{1380, "tips_finds_shown.png"}, {1720, "tips_finds_gone.png"}},
                  1730),
              0);
    // The tip is a screen of its own layer, which keeps it once faded: its going is seen only in
    // the picture.
    ExpectPlayingHolding("tips_finds_shown.png", "z1-wood-glyphstone", "");
    EXPECT_EQ(StateBeside(folder / "tips_finds_shown.png").layers.at("LevelOverlayUI"),
              "menus/tutorials/msg1.txt");
    ExpectPlayingHolding("tips_finds_gone.png", "z1-wood-glyphstone", "");
    ExpectLooksAsReference("tips_finds_shown.png", {160, 610, 220, 40});
    ExpectLooksAsReference("tips_finds_gone.png", {160, 610, 220, 40});
}

// Looked at: the candle held over the red crystal, "A red crystal" whole below the candle; the
// candle held over the bar's last slot, "A carved wand" whole above the pointer, over the slot
// beside it; with nothing held, "A carved wand" whole at the bottom edge over the slot circle
// beside it; at the sealed gate, the gate's tip whole over the HUD's map button.
TEST_F(ToolTipSession, TipsLieOverTheHudAndClearOfTheHeldThing) {
    StartFrom("workshop_map");
    StartIn("z2-crystal-cave");
    PutIntoSlot("magic_wand", 7);
    ASSERT_EQ(Run("tips_over_things.txt",
                  {{210, "tips_held_over_crystal.png"},
                   {330, "tips_held_over_slot.png"},
                   {440, "tips_over_slot_circle.png"}},
                  450),
              0);
    ExpectPlayingHolding("tips_held_over_crystal.png", "z2-crystal-cave", "candle");
    ExpectPlayingHolding("tips_held_over_slot.png", "z2-crystal-cave", "candle");
    ExpectPlayingHolding("tips_over_slot_circle.png", "z2-crystal-cave", "");
    ExpectLooksAsReference("tips_held_over_crystal.png", {680, 120, 280, 180});
    ExpectLooksAsReference("tips_held_over_slot.png", {520, 660, 300, 108});
    ExpectLooksAsReference("tips_over_slot_circle.png", {560, 736, 170, 32});

    fs::remove_all(profile);
    StartFrom("barrow_machines");
    StartIn("z1-puzzlegate");
    ASSERT_EQ(Run("tips_gate_map_button.txt", {{100, "tips_over_map_button.png"}}, 110), 0);
    ExpectPlayingHolding("tips_over_map_button.png", "z1-puzzlegate", "");
    EXPECT_EQ(StateBeside(folder / "tips_over_map_button.png").layers.at("LevelOverlayUI"),
              "menus/tutorials/msg2.txt");
    ExpectLooksAsReference("tips_over_map_button.png", {520, 0, 504, 80});
}

// The bar's texts stay readable under its tips, and its tool slots have theirs. Looked at: "Map
// pieces" above the display's count "1 of 10", not over it; "The wand" and "The chromatic lens"
// at the bottom edge beside their slots, the lens's charge 1 whole; an acorn held over the first
// slot, "An acorn" above the slot's count 2, clear of it and of the held acorn.
TEST_F(ToolTipSession, TipsOnTheBarLeaveItsCountsReadable) {
    StartFrom("barrow_out");
    StartIn("z1-barrow-out");
    for (int acorn = 0; acorn < 3; ++acorn) {
        PutIntoSlot("acorn2", 0);
    }
    OwnTool(2, 1);
    ASSERT_EQ(Run("tips_bar_counts.txt",
                  {{70, "tips_map_pieces.png"},
                   {130, "tips_wand_slot.png"},
                   {190, "tips_lens_slot.png"},
                   {290, "tips_over_count.png"}},
                  300),
              0);
    for (const char* picture :
         {"tips_map_pieces.png", "tips_wand_slot.png", "tips_lens_slot.png"}) {
        ExpectPlayingHolding(picture, "z1-barrow-out", "");
    }
    ExpectPlayingHolding("tips_over_count.png", "z1-barrow-out", "acorn2");
    ExpectLooksAsReference("tips_map_pieces.png", {0, 680, 260, 88});
    ExpectLooksAsReference("tips_wand_slot.png", {720, 690, 160, 78});
    ExpectLooksAsReference("tips_lens_slot.png", {840, 690, 184, 78});
    ExpectLooksAsReference("tips_over_count.png", {100, 640, 260, 128});
}

} // namespace
