/*
 * Tests the HUD's four permanent tool slots: tools flying in from a launch, being selected onto
 * the cursor and let go, the lens lighting a hidden object, the orb solving mini-games, and the
 * first-time hint dialogues. The HudTools fixture adds `MiniGame`, which makes an owned `Level`
 * the global `ModalLevel`, and a TearDown that clears that global before freeing the level. Tests
 * drive the HUD through `LaunchTool`, `ClickTool` and timed `Run` steps. They then read state in
 * several places: the slot animation through `Playing`, open dialogues through `Dialogues`, the
 * flags on the level system, and the charge counts and flags on the player.
 */
#include "engine/FourCC.h"
#include "engine/MouseState.h"
#include "engine/PositionSystem.h"
#include "media/AnimPlayer.h"
#include "media/ParticleEmitter.h"
#include "media/SpriteRenderSystem.h"
#include "tests/ui/HudFixture.h"
#include "ui/ModalProcesses.h"
#include "ui/hud/UIFxFlyTo.h"
#include "ui/hud/UIMapPieceFx.h"
#include "ui/hud/UIPermanentSlots.h"
#include "world/GameModalDialog.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Names the animation playing on the object's first SPRT chunk. An object with no sprite yields
// "(no sprite)", so a comparison fails with a readable value instead of dereferencing null.
std::string Playing(Object& object) {
    const auto* sprite = dynamic_cast<SpriteRenderChunk*>(object.GetChunk(FourCC("SPRT"), 0));
    return sprite != nullptr ? sprite->player.CurrentAnimName() : "(no sprite)";
}

// Each `GameModalDialog` in the scene is listed as "name fileName", for example "dialog1999
// menus\\tutorials\\sorb.txt", in object order.
std::vector<std::string> Dialogues(ObjectsManager& scene) {
    std::vector<std::string> files;
    for (const auto& object : scene.Objects()) {
        if (auto* dialog = dynamic_cast<GameModalDialog*>(object.get())) {
            files.push_back(dialog->name + " " + dialog->fileName);
        }
    }
    return files;
}

class HudTools : public HudTest {
protected:
    // A mini-game over the game level, its level system ready to be asked to leave.
    Level& MiniGame(const std::string& name) {
        // The new level replaces any earlier one held by the fixture. It is loaded before its name
        // is set, and `ModalLevel` only points at it; the `miniGame` field keeps ownership.
        miniGame = std::make_unique<Level>();
        miniGame->Load();
        miniGame->name = name;
        ModalLevel = miniGame.get();
        return *miniGame;
    }

    void TearDown() override {
        // The global is cleared before the level is freed, so it never points at a deleted level
        // during the base teardown.
        ModalLevel = nullptr;
        miniGame.reset();
        HudTest::TearDown();
    }

    std::unique_ptr<Level> miniGame;
};

// Launching counts the tool at once, but the slot only lights when the `UIFxFlyTo` flight ends. It
// is still dark after 1.5 seconds and lit after 1.7.
TEST_F(HudTools, ALaunchedToolIsCountedAndItsSlotShownOnlyAfterTheFlight) {
    LoadHud();
    Run(kStepTime);
    EXPECT_FALSE(Tool(2).active) << "not owned";
    layers.LaunchTool(2);
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(2), 1);
    ASSERT_EQ(OfClass("UIFxFlyTo").size(), 1u);
    Run(1.5f);
    EXPECT_FALSE(Tool(2).active);
    Run(0.2f);
    EXPECT_TRUE(Tool(2).active);
    EXPECT_EQ(Playing(Tool(2)), "chromatic_lens_idle");

    // Outside the four tools: refused. A HUD without that slot still counts it.
    Tools().LaunchTool(4);
    Tools().LaunchTool(-1);
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(3), 0);
    // The HUD is rebuilt with a single wand slot. A launch of tool 3 still adds one charge, but
    // with no slot to fly to, no `UIFxFlyTo` is made.
    Fresh();
    WriteScreen("hud", "(UIPermanentSlot (POSI) (Data (slotName wand))) (UIPermanentSlotMngr)");
    Layer(MainUI, "hud");
    layers.LaunchTool(3);
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(3), 1);
    EXPECT_TRUE(OfClass("UIFxFlyTo").empty());
}

TEST_F(HudTools, SelectingPutsTheToolOnTheCursorAndASecondClickLetsItGo) {
    // `AddPermanentItem` takes the count first and the tool index second: one wand (0) and one orb
    // (3).
    CurrentPlayer->AddPermanentItem(1, 0);
    CurrentPlayer->AddPermanentItem(1, 3);
    CurrentPlayer->SetFlag("global", "orb_tutorial_shown", 1); // no first-time hint owed
    LoadHud();
    Run(kStepTime);
    // The first click puts the wand on the cursor, sets `toolInUse` and plays `wand_active`; the
    // second click undoes all three.
    ClickTool(0);
    EXPECT_EQ(Tools().HeldTool(), "wand");
    EXPECT_TRUE(ToolCursorShown);
    EXPECT_EQ(ToolCursorAnim.CurrentAnimName(), "wand_cursor");
    EXPECT_TRUE(GameLevel->levelSystem->toolInUse);
    EXPECT_EQ(Playing(Tool(0)), "wand_active");
    ClickTool(0);
    EXPECT_EQ(Tools().HeldTool(), "");
    EXPECT_FALSE(ToolCursorShown);
    EXPECT_FALSE(GameLevel->levelSystem->toolInUse);
    EXPECT_EQ(Playing(Tool(0)), "wand_idle");

    // The orb never shows on the cursor; outside a mini-game it opens its hint and is put back.
    ClickTool(3);
    EXPECT_FALSE(ToolCursorShown);
    EXPECT_EQ(Dialogues(*MainUI),
              std::vector<std::string>{"dialog1999 menus\\tutorials\\sorb.txt"});
    EXPECT_EQ(Tools().HeldTool(), "");

    // No tool slot reacts while an item is held.
    Hold("acorn");
    ClickTool(0);
    EXPECT_EQ(Tools().HeldTool(), "");
    EXPECT_FALSE(ToolCursorShown);
    EXPECT_FALSE(GameLevel->levelSystem->toolInUse);
}

// A mini-game puts the tool in hand away (on its entry, and when it is left): the next click on
// that slot chooses the tool again rather than letting go of a tool no longer in hand.
TEST_F(HudTools, AToolPutAwayByAMiniGameIsChosenAgainByOneClick) {
    CurrentPlayer->AddPermanentItem(1, 0);
    CurrentPlayer->AddPermanentItem(1, 2);
    LoadHud();
    Run(kStepTime);
    // A one-piece "gestures" scene at `levels/slab.txt`, for the mini-game entered below.
    WriteScene("slab", "gestures", "(Piece)");
    ClickTool(0);
    ASSERT_TRUE(GameLevel->levelSystem->toolInUse);
    // Creating the process enters the mini-game and sets `ModalLevel`. `entry` keeps the process
    // alive until it is reset at the end.
    std::unique_ptr<GameModalProc> entry = GameModalProc::Create("levels/slab.txt", {});
    ASSERT_NE(ModalLevel, nullptr);
    EXPECT_FALSE(GameLevel->levelSystem->toolInUse);
    EXPECT_FALSE(ToolCursorShown);
    EXPECT_EQ(Tools().HeldTool(), "");
    EXPECT_EQ(Playing(Tool(0)), "wand_idle");

    ClickTool(0);
    EXPECT_EQ(Tools().HeldTool(), "wand");
    EXPECT_TRUE(ToolCursorShown);
    EXPECT_TRUE(GameLevel->levelSystem->toolInUse);
    EXPECT_EQ(Playing(Tool(0)), "wand_active");

    // Put away by the game's leave, the same.
    layers.ResetToolSlots();
    EXPECT_EQ(Tools().HeldTool(), "");
    ClickTool(0);
    EXPECT_EQ(Tools().HeldTool(), "wand");

    // The lens, whose slot keeps its look when the tools are put away, keeps its choice too.
    ClickTool(2);
    ASSERT_EQ(Tools().HeldTool(), "chromatic_lens");
    layers.ResetToolSlots();
    EXPECT_EQ(Tools().HeldTool(), "chromatic_lens");

    // This `ModalLevel` is not owned by the fixture's `miniGame`, so it is deleted by hand and the
    // global cleared before TearDown runs.
    entry.reset();
    ObjectsManager::Delete(ModalLevel);
    ModalLevel = nullptr;
}

// With two lens charges and no hidden object in the scene, a click opens the "itemsNotFound"
// dialogue and spends nothing.
TEST_F(HudTools, TheLensLightsTheFirstHiddenThingForOneChargeOrSaysThereIsNone) {
    CurrentPlayer->AddPermanentItem(2, 2);
    CurrentPlayer->SetFlag("global", "clens_tutorial_shown", 1); // no first-time hint owed
    LoadHud();
    Run(kStepTime);
    ClickTool(2);
    EXPECT_EQ(Dialogues(*MainUI),
              std::vector<std::string>{"dialog999 menus\\tutorials\\itemsNotFound.txt"});
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(2), 2) << "the charge is kept";

    // The scene holds two `Hidden` objects, a spare lens at (5, 5) and an acorn at (300, 200). The
    // lens must skip itself and pick the acorn, so the particles sit at x 300 and the charge count
    // drops from 2 to 1.
    WriteData("scripts/objects.txt",
              "(Final (Hidden GameHiddenObject (POSI) (SPRT (file gfx\\objects\\acorn.ani)) "
              "(COLI (left 0) (right 10) (top 0) (bottom 10))))\n");
    WriteData("levels/wood.txt", "(Meta (Name wood) (levelPath levels\\wood.txt))\n(Objects "
                                 "(Hidden (visName chromatic_lens_spare) (POSI (position 5 5))) "
                                 "(Hidden (visName acorn) (POSI (position 300 200))))\n");
    GameLevel->LoadDefinitions("scripts/objects.txt");
    GameLevel->LoadScene("levels/wood.txt", true);
    ClickTool(2); // lets the lens go
    ClickTool(2);
    ASSERT_NE(Tools().LensTarget(), nullptr);
    EXPECT_EQ(Tools().LensTarget()->visName, "acorn") << "never the lens itself";
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(2), 1);
    EXPECT_FLOAT_EQ(Tools().LensParticles()->x, 300.0f);

    // Collected mid-glow: the glow ends at once, the charge stays spent.
    Run(5.0f);
    // After 5 seconds the glow is still going: either its particles show or time is left on it.
    EXPECT_TRUE(Tools().LensParticlesShown() || Tools().lensTime > 0.0f);
    // The acorn is marked dead and removed. The next step must drop the target, hide the particles
    // and zero `lensTime`, while the spent charge stays spent.
    for (const auto& object : GameLevel->Objects()) {
        if (object != nullptr && object->visName == "acorn") {
            object->dead = true;
        }
    }
    GameLevel->RemoveDead();
    Run(kStepTime);
    EXPECT_EQ(Tools().LensTarget(), nullptr);
    EXPECT_FALSE(Tools().LensParticlesShown());
    EXPECT_EQ(Tools().lensTime, 0.0f);
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(2), 1);
}

// The glow lasts twenty seconds: the target is still there at 19.9 and gone by 20.1. Only during
// the glow does `lensOff` read false.
TEST_F(HudTools, TheLensGlowEndsAfterTwentySecondsAndATargetWhoseSceneWentIsGone) {
    CurrentPlayer->AddPermanentItem(3, 2);
    WriteData("scripts/objects.txt",
              "(Final (Hidden GameHiddenObject (POSI) (COLI (left 0) (right 10) (top 0) "
              "(bottom 10))))\n");
    WriteData("levels/wood.txt", "(Meta (Name wood) (levelPath levels\\wood.txt))\n(Objects "
                                 "(Hidden (visName acorn) (POSI (position 300 200))))\n");
    GameLevel->LoadDefinitions("scripts/objects.txt");
    GameLevel->LoadScene("levels/wood.txt", true);
    LoadHud();
    Run(kStepTime);
    EXPECT_TRUE(GameLevel->levelSystem->lensOff);
    ClickTool(2);
    ASSERT_NE(Tools().LensTarget(), nullptr);
    Run(19.9f);
    EXPECT_NE(Tools().LensTarget(), nullptr);
    EXPECT_FALSE(GameLevel->levelSystem->lensOff) << "the lens view shows while it glows";
    EXPECT_FALSE(GameLevel->levelSystem->toolInUse) << "the lens is not the wand";
    Run(0.2f);
    EXPECT_EQ(Tools().LensTarget(), nullptr);
    EXPECT_TRUE(GameLevel->levelSystem->lensOff) << "and goes with the glow";

    // The lens is still chosen from the click at 530, so the first click lets it go and the second
    // lights a new target.
    ClickTool(2);
    ClickTool(2);
    ASSERT_NE(Tools().LensTarget(), nullptr);
    // Both the global and the fixture's level go away; the next step must notice that the target's
    // scene is gone and drop the target.
    GameLevel = nullptr;
    gameLevel.reset();
    Run(kStepTime);
    EXPECT_EQ(Tools().LensTarget(), nullptr);
}

// The orb by the mini-game it is used in.
TEST_F(HudTools, TheOrbSolvesTheMiniGamesThatAllowItForOneCharge) {
    // `charges` sets the orb's count. `gestureTutorialDone` sets the gesture tutorial flag.
    // `solved` is whether the click wins the game.
    struct Case {
        const char* game;
        int charges;
        bool gestureTutorialDone;
        bool solved;
    };
    const Case cases[] = {
        {"pipes", 1, false, true},         {"pipes", 0, false, false},
        {"crystals", 2, false, false},     {"gestures", 1, false, false},
        {"gestures", 1, true, true},       {"telescope", 1, false, true},
        {"steam_machine", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + std::to_string(c.charges));
        Fresh();
        // The location is named "wood", so the completion flag read below is
        // "wood:<game>_completed".
        GameLevel->name = "wood";
        CurrentPlayer->SetPermanentCount(c.charges, 3);
        if (c.gestureTutorialDone) {
            CurrentPlayer->SetFlag("global", "tutorial_gesture_completed", 1);
        }
        // For the steam_machine row, which expects no "gear_small" to be left afterwards.
        CurrentPlayer->AddItemToSlot("gear_small1", 0);
        LoadHud();
        // Sets the orb slot active in every row, including the one with no charge.
        Tool(3).SetActive(true);
        Run(kStepTime);
        Level& game = MiniGame(c.game);
        const std::size_t sounds = Played().size();
        ClickTool(3);
        const std::vector<std::string> all = Played();
        // Only the sounds played by this click: a solve plays "scrying_orb" then "game_won", a
        // refusal plays "cannot".
        const std::vector<std::string> played(all.begin() + static_cast<long>(sounds), all.end());
        EXPECT_EQ(game.won, c.solved);
        EXPECT_EQ(game.levelSystem->leaveArmed, c.solved);
        EXPECT_EQ(CurrentPlayer->GetFlag("wood:" + std::string(c.game) + "_completed"),
                  c.solved ? 1 : 0);
        EXPECT_EQ(CurrentPlayer->GetPermanentCount(3), c.solved ? c.charges - 1 : c.charges);
        const std::vector<std::string> expected =
            c.solved ? std::vector<std::string>{"scrying_orb", "game_won"}
                     : std::vector<std::string>{"cannot"};
        EXPECT_EQ(played, expected);
        if (c.solved) {
            // Every solved row starts with one charge, so 1 - 1 leaves 0 and the slot goes dark.
            EXPECT_FALSE(Tool(3).active) << "the last charge spent";
        }
        const std::string game_name = c.game;
        if (game_name == "telescope") {
            EXPECT_EQ(OfClass("UIAddMapPiece").size(), 1u);
            EXPECT_EQ(CurrentPlayer->GetFlag("wood:hermitage_mappiece1_killed"), 1);
            EXPECT_EQ(CurrentPlayer->GetMapPieces(), 1) << "counted with the piece taken";
        }
        if (game_name == "steam_machine") {
            EXPECT_EQ(CurrentPlayer->CountItem("gear_small"), 0);
            EXPECT_EQ(CurrentPlayer->GetFlag("wood:gear_big2_killed"), 1);
        }
        // The mini-game is dropped at the end of each row, so the next row's `MiniGame` call
        // starts from a clear global.
        ModalLevel = nullptr;
        miniGame.reset();
    }
}

TEST_F(HudTools, TheOrbDoesNothingInAMiniGameAlreadyWonOrLeft) {
    CurrentPlayer->SetPermanentCount(1, 3);
    LoadHud();
    Run(kStepTime);
    // Each pass makes a fresh pipes game that is already won, returning, or armed to leave. In
    // every state the orb keeps its single charge.
    for (const int which : {0, 1, 2}) {
        Level& game = MiniGame("pipes");
        game.won = which == 0;
        game.returnFlag = which == 1;
        game.levelSystem->leaveArmed = which == 2;
        ClickTool(3);
        EXPECT_EQ(CurrentPlayer->GetPermanentCount(3), 1);
    }
}

// A lens launched while a mini-game is open lands, and its trail clears within 4 seconds, without
// a hint. With the mini-game gone the next launch opens the hint, and a third launch opens no
// second one. The three launches leave 3 charges.
TEST_F(HudTools, TheLensHintOpensOncePerProfileAndNeverDuringAMiniGame) {
    LoadHud();
    Run(kStepTime);
    MiniGame("pipes");
    layers.LaunchTool(2);
    Run(4.0f);
    EXPECT_TRUE(OfClass("UIFxFlyTo").empty()) << "landed and its trail gone";
    EXPECT_TRUE(Dialogues(*MainUI).empty());
    ModalLevel = nullptr;
    layers.LaunchTool(2);
    Run(4.0f);
    EXPECT_EQ(Dialogues(*MainUI),
              std::vector<std::string>{"dialog9999 menus\\tutorials\\ChamberDoor\\msg6.txt"});
    layers.LaunchTool(2);
    Run(4.0f);
    EXPECT_EQ(Dialogues(*MainUI).size(), 1u);
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(2), 3);
}

// A tool held at the HUD's set-up whose first-time hint never opened (the game ended while the
// tool flew to its slot) opens it, and records it shown, at the HUD's first update in the
// location; never over a mini-game, never a second time. A load with the hint shown, a tool
// without one or none held opens nothing and enters no flag into the profile.
struct HeldAtLoad {
    const char* name;
    int tool;          // held at the load, or -1
    bool hintsShown;   // both hints recorded shown before the load
    bool miniGame;     // a mini-game runs over the location at the load, then ends
    const char* hint;  // the dialogue opened: "TYPE FILE", or ""
    const char* flags; // the profile's hint flags after it, "KEY=VALUE" in order
};

// Tool 2 is the lens, 3 the orb, 0 the wand, and -1 means nothing held. The expected flags are
// written in the order that `HintFlags` lists them.
const HeldAtLoad kHeldAtLoad[] = {
    {"lens owed", 2, false, false, "dialog9999 menus\\tutorials\\ChamberDoor\\msg6.txt",
     "global:clens_tutorial_shown=1"},
    {"orb owed", 3, false, false, "dialog1000 menus\\tutorials\\z1-wood-glyphstone\\msg6.txt",
     "global:orb_tutorial_shown=1"},
    {"lens owed over a mini-game", 2, false, true,
     "dialog9999 menus\\tutorials\\ChamberDoor\\msg6.txt", "global:clens_tutorial_shown=1"},
    {"orb owed over a mini-game", 3, false, true,
     "dialog1000 menus\\tutorials\\z1-wood-glyphstone\\msg6.txt", "global:orb_tutorial_shown=1"},
    {"lens shown", 2, true, false, "", "global:clens_tutorial_shown=1 global:orb_tutorial_shown=1"},
    {"wand held", 0, false, false, "", ""},
    {"nothing held", -1, false, false, "", ""},
};

// Joins each profile flag whose key contains "_tutorial_shown" as "KEY=VALUE", separated by spaces
// and in `Flags()` order, for example "global:clens_tutorial_shown=1"; with no such flag the
// result is "".
std::string HintFlags() {
    std::string flags;
    for (const auto& [key, value] : CurrentPlayer->Flags()) {
        if (key.find("_tutorial_shown") != std::string::npos) {
            flags += (flags.empty() ? "" : " ") + key + "=" + std::to_string(value);
        }
    }
    return flags;
}

TEST_F(HudTools, AHintOwedForAToolHeldAtALoadOpensOnceInTheLocation) {
    for (const HeldAtLoad& held : kHeldAtLoad) {
        SCOPED_TRACE(held.name);
        Fresh();
        if (held.tool >= 0) {
            CurrentPlayer->AddPermanentItem(1, held.tool);
        }
        if (held.hintsShown) {
            CurrentPlayer->SetFlag("global", "clens_tutorial_shown", 1);
            CurrentPlayer->SetFlag("global", "orb_tutorial_shown", 1);
        }
        if (held.miniGame) {
            MiniGame("pipes");
        }
        LoadHud();
        Run(kStepTime);
        // Under the mini-game the first step opens nothing. Once `ModalLevel` is cleared, one more
        // step opens the owed hint.
        if (held.miniGame) {
            EXPECT_TRUE(Dialogues(*MainUI).empty()) << "opened over the mini-game";
            ModalLevel = nullptr;
            Run(kStepTime);
        }
        const std::vector<std::string> opened =
            *held.hint != '\0' ? std::vector<std::string>{held.hint} : std::vector<std::string>{};
        EXPECT_EQ(Dialogues(*MainUI), opened);
        EXPECT_EQ(HintFlags(), held.flags);

        // A second load, with the flag now recorded, must open nothing.
        LoadHud();
        Run(kStepTime);
        EXPECT_TRUE(Dialogues(*MainUI).empty()) << "opened again at the next load";
    }
}

TEST_F(HudTools, AToolFliesFromTheMouseToItsSlotAndLandsThere) {
    LoadHud();
    // The flight starts from the mouse position (100, 100).
    Mouse.x = 100.0f;
    Mouse.y = 100.0f;
    layers.LaunchTool(0);
    auto* fly = dynamic_cast<UIFxFlyTo*>(OfClass("UIFxFlyTo").at(0));
    ASSERT_NE(fly->Art(), nullptr);
    // `Update` is called on the effect directly, 96 steps of `kStepTime`, so only this flight
    // advances. The art must then rest at (742, 697), the landing point this test expects for slot
    // 0.
    for (int step = 0; step < 96; ++step) {
        fly->Update(kStepTime);
    }
    const auto* position = dynamic_cast<PositionChunk*>(fly->Art()->GetChunk(FourCC("POSI"), 0));
    EXPECT_FLOAT_EQ(position->x, 742.0f);
    EXPECT_FLOAT_EQ(position->y, 697.0f);
}

} // namespace
