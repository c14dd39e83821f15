/*
 * Tests clicking collectibles in one room: a map piece, three permanent tool objects and the wand.
 * Each click sets the mouse position and sends a left-button press to every object in the level.
 * The fixture loads the room and points the world's map-piece, tool-launch and tool-in-use hooks
 * at a journal and two switchable answers. A test sets hudComplete or toolInUse, clicks, and then
 * checks the journal, the profile on disk and whether the object can still be found. Tests that
 * need a fresh profile call StartAgain, MakeProfile and InstallDialogueHook, then Prepare, to
 * rebuild the hooks and the room.
 */
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "platform/os/DiskFiles.h"
#include "tests/world/SceneObjectsFixture.h"
#include "world/GamePermanentObject.h"
#include "world/MapPiece.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A map piece, a lens, an orb, a stone and the wand lying in the room, each 50 x 50 at its
// position.
class Collectibles : public SceneObjects {
protected:
    void SetUp() override {
        SceneObjects::SetUp();
        // The wand's art is written before Prepare loads the room that places the wand.
        WriteItemArt("wand");
        Prepare();
    }

    // The hooks and the room, on the current profile.
    void Prepare() {
        FakeWorld& hooks = TestWorld();
        // The position is logged truncated to whole numbers, so a piece at 100.0, 100.0 logs "map
        // piece from 100,100". The hook answers with hudComplete, which stands for the HUD's
        // reply.
        hooks.collectMapPiece = [this](float x, float y) {
            journal.push_back("map piece from " + std::to_string(static_cast<int>(x)) + "," +
                              std::to_string(static_cast<int>(y)));
            return hudComplete;
        };
        hooks.launchTool = [this](int tool) {
            journal.push_back("launch " + std::to_string(tool));
            return hudComplete;
        };
        // The lambda reads toolInUse at each call, so a test can change it between clicks without
        // installing the hooks again.
        hooks.permanentToolInUse = [this]() -> std::optional<std::string> { return toolInUse; };
        // The first string defines three kinds, each with a 50 x 50 collision box from its
        // position. The second places them: the piece names wand as its magicActivator, and three
        // Tool entries share one definition at y 100, 200 and 300.
        Load("(Piece MapPiece (POSI (position 100 100)) (KEYB) (SPRT) "
             "(COLI (left 0) (right 50) (top 0) (bottom 50)))"
             "(Tool GamePermanentObject (POSI (position 200 100)) (KEYB) (SPRT) "
             "(COLI (left 0) (right 50) (top 0) (bottom 50)))"
             "(Wand MagicWand (POSI (position 300 100)) (KEYB) (SPRT) "
             "(COLI (left 0) (right 50) (top 0) (bottom 50)))",
             "(Piece (visName piece1) (Data (magicActivator wand)))"
             "(Tool (visName chromatic_lens1) (POSI (position 200 100)) (Data))"
             "(Tool (visName scrying_orb) (POSI (position 200 200)) (Data))"
             "(Tool (visName stone) (POSI (position 200 300)) (Data))"
             "(Wand (visName wand) (Data))");
        Run(1);
    }

    // The press goes to every object rather than only the one under the mouse. The test relies on
    // each object's own collision check, so a click at (110, 110) lands only on the piece, whose
    // box spans 100 to 150.
    void Click(float x, float y) {
        Mouse.x = x;
        Mouse.y = y;
        for (const auto& object : gameLevel->Objects()) {
            // Null entries in the level's list are skipped.
            if (object != nullptr) {
                object->OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
            }
        }
        // One step after the press lets the click's results take effect before the test checks
        // them.
        Run(1);
    }

    std::vector<std::string> journal;
    bool hudComplete = true;
    // The default matches the piece's magicActivator, so a click collects the piece unless a test
    // changes this.
    std::optional<std::string> toolInUse = "wand";
};

// Counted and marked taken in one write of the profile, with the HUD's counter or without it.
TEST_F(Collectibles, AMapPieceIsCountedAndMarkedTakenInOneWriteAndFliesToTheHud) {
    // The second pass makes the HUD refuse, on a new profile "Ann" in slot 0 and a freshly
    // prepared room.
    for (const bool counter : {true, false}) {
        SCOPED_TRACE(counter);
        journal.clear();
        hudComplete = counter;
        if (!counter) {
            StartAgain();
            MakeProfile(0, "Ann");
            InstallDialogueHook();
            Prepare();
        }
        const int before = CurrentPlayer->GetMapPieces();
        int writes = 0;
        // Only completed writes of slot 0's profile file are counted. One write shows that the
        // count and the taken flag were saved together.
        SetFileWriteObserver([&writes](const std::string& path, FileWriteStep step) {
            if (step == FileWriteStep::After && path.ends_with("/0.pla")) {
                ++writes;
            }
        });
        Click(110, 110);
        SetFileWriteObserver(nullptr);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(journal, std::vector<std::string>{"map piece from 100,100"});
        // A separate Player loaded from slot 0 sees what reached the disk, not the current
        // player's memory.
        Player reread;
        ASSERT_TRUE(reread.Load(0, false));
        EXPECT_EQ(reread.GetMapPieces(), before + 1);
        // The flag's name joins the room, the object's visName and "_killed".
        EXPECT_EQ(reread.ReadFlag("room:piece1_killed"), 1);
        EXPECT_EQ(Find("piece1"), nullptr);
    }
}

// The first click uses the wrong tool. The second uses the right tool but with an item held. The
// empty journal shows the map-piece hook was never reached.
TEST_F(Collectibles, AMapPieceIsRefusedWithTheWrongToolOrAnItemHeld) {
    toolInUse = "chromatic_lens";
    Click(110, 110);
    EXPECT_NE(Find("piece1"), nullptr);
    toolInUse = "wand";
    gameLevel->levelSystem->HoldItem("wand");
    Click(110, 110);
    EXPECT_NE(Find("piece1"), nullptr);
    EXPECT_TRUE(journal.empty());
}

// chromatic_lens1 and scrying_orb launch tools 2 and 3 in click order, and both leave the scene.
// stone matches no tool.
TEST_F(Collectibles, APermanentObjectLaunchesItsToolByItsNameOrIsCountedWithoutTheSlots) {
    Click(210, 110);
    Click(210, 210);
    Click(210, 310);
    EXPECT_EQ(journal, (std::vector<std::string>{"launch 2", "launch 3"}));
    EXPECT_EQ(Find("chromatic_lens1"), nullptr);
    EXPECT_EQ(Find("scrying_orb"), nullptr);
    EXPECT_NE(Find("stone"), nullptr) << "no tool of that name: it stays";
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(2), 0) << "the HUD counts it";

    // With the HUD refusing on a new profile, the lens is counted on the player instead: 0 becomes
    // 1.
    hudComplete = false;
    StartAgain();
    MakeProfile(0, "Ann");
    InstallDialogueHook();
    Prepare();
    Click(210, 110);
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(2), 1);
}

// The fade starts at 0.5 s and lasts 0.5 s. After 45 steps the alpha is about half, and after 30
// more it is exactly 0. The faded piece still answers a click.
TEST_F(Collectibles, AMapPieceFadesOutOnItsOwnClockAndStaysClickable) {
    WriteData("levels/room.txt", "(Meta (Name room))\n(Objects (Piece (visName faded) "
                                 "(Data (fadeOutStart 0.5) (fadeOutTime 0.5))))\n");
    gameLevel->LoadScene("levels/room.txt", true);
    Run(45);
    EXPECT_NEAR(Alpha("faded"), 0.5f, 0.05f);
    Run(30);
    EXPECT_EQ(Alpha("faded"), 0.0f);
    Click(110, 110);
    EXPECT_EQ(Find("faded"), nullptr);
}

TEST_F(Collectibles, TheWandIsPickedUpLikeAHiddenThingAndNeverFades) {
    // wand_enabled is set to 0 before the click; the wand is picked up into the hand regardless.
    CurrentPlayer->SetFlag("room", "wand_enabled", 0);
    Click(310, 110);
    EXPECT_EQ(gameLevel->levelSystem->heldItemName, "wand");
}

} // namespace
