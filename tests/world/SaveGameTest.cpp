/*
 * Tests the save games that a Level writes and reads for the current profile, and the autosave
 * that a scene load performs. The fixture writes a swamp scene, a world-map scene and the lamp's
 * item art. KnownState builds profile 2 with flags, inventory, tools, map pieces, energy, an act
 * and a held lamp, and kKnownSaveGame is the exact text that state saves to. State renders
 * everything a load restores as one string, so a single equality compares states. The tests cover
 * byte-exact writing, round trips, refusal of damaged files with the profile and scene left alone,
 * Resume loads where newer profile records win, the autosave, and the keys a level takes from its
 * scene meta.
 */
#include "world/SaveGame.h"

#include "engine/Exception.h"
#include "tests/support/LogCapture.h"
#include "tests/world/WorldFixture.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/PlayerFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The save game of the state that KnownState builds, written from the file's layout.
const std::string kKnownSaveGame = OnDisk("(levelPath\nlevels\\z1-swamp.txt\n )\n"
                                          "(inventory\n"
                                          "(slot 0 key 1)(slot 1 coin2 2)(slot 2  0)(slot 3  0)"
                                          "(slot 4  0)(slot 5  0)(slot 6  0)(slot 7 \"old coin\" 1)"
                                          "\n ) \n"
                                          "(inventoryBack\n"
                                          "(slot 0 key 1)(slot 1 coin2 2)(slot 2  0)(slot 3  0)"
                                          "(slot 4  0)(slot 5  0)(slot 6  0)(slot 7 \"old coin\" 1)"
                                          "\n )\n"
                                          "(permanentSlots\n"
                                          "(slot 0 1)(slot 1 0)(slot 2 0)(slot 3 2)"
                                          "\n )\n"
                                          "(gamestates\n"
                                          "(\"global:old door\" 2)\n"
                                          "(z1-swamp:door_killed 1)\n"
                                          "\n )\n"
                                          "(itemspr\nlamp\n )\n"
                                          "(mapPieces\n3\n )"
                                          "(energy\n-5\n )"
                                          "(actWorld\n1\n )"
                                          "(lastLevelId\nz1-swamp\n )");

class SaveGameTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        WriteScene("z1-swamp");
        // The world map's scene has the type map, which decides how a scene load treats the last
        // level id.
        WriteScene("world-map", "map");
        WriteItemArt("lamp");
    }

    // Profile 2 with a little of everything, the game level on the swamp with a lamp held.
    Player& KnownState() {
        Player& player = MakeProfile(2, "Ann");
        player.SetFlag("z1-swamp", "door_killed", 1);
        player.SetFlag("global", "old door", 2);
        player.AddItemToSlot("key", 0);
        player.AddItemToSlot("coin1", 1);
        // coin2 added onto coin1's slot ends as coin2 with count 2 in the saved text.
        player.AddItemToSlot("coin2", 1);
        player.AddItemToSlot("old coin", 7);
        player.AddPermanentItem(1, 0);
        player.SetPermanentCount(2, 3);
        player.AddMapPieces(3, true);
        player.AddEnergy(-5, false);
        player.StartNextAct();
        // The save holds energy -5, not -10, so the StartNextAct between the two AddEnergy calls
        // leaves only the second.
        player.AddEnergy(-5, false);
        player.SetLastLevelId("z1-swamp");
        Level& level = MakeGameLevel();
        // The level path and held item are the level's share of a save game; the held item is
        // written as the itemspr list.
        level.levelPath = "levels\\z1-swamp.txt";
        level.levelSystem->heldItemName = "lamp";
        return player;
    }

    // Everything of the current profile and the cursor that a save game restores, as text.
    static std::string State() {
        const Player& player = *CurrentPlayer;
        std::string text;
        for (int i = 0; i < Player::kInventorySlots; ++i) {
            const InventorySlot slot = player.GetInventorySlot(i);
            const InventorySlot back = player.GetInventoryBackSlot(i);
            // Each slot prints as item:count/backItem:count, with free items shown as "-", so the
            // way a free slot is stored does not change the text.
            text += (IsFreeItem(slot.item) ? "-" : slot.item) + ":" + std::to_string(slot.count) +
                    "/" + (IsFreeItem(back.item) ? "-" : back.item) + ":" +
                    std::to_string(back.count) + " ";
        }
        for (int i = 0; i < Player::kPermanentSlots; ++i) {
            text += "t" + std::to_string(player.GetPermanentCount(i)) + " ";
        }
        for (const auto& [key, value] : player.Flags()) {
            text += key + "=" + std::to_string(value) + " ";
        }
        text += "m" + std::to_string(player.GetMapPieces()) + " e" +
                std::to_string(player.GetEnergy()) + " a" + std::to_string(player.GetActWorld()) +
                " last=" + player.GetLastLevelId();
        // The held item counts only when a game level exists.
        if (GameLevel != nullptr) {
            text += " held=" + GameLevel->levelSystem->heldItemName;
        }
        return text;
    }

    // Loads the save game text as "2.sav" into the game level; the failure when refused.
    std::string LoadText(const std::string& bytes) {
        WritePlayerBytes("2.sav", bytes);
        std::string failure;
        if (!GameLevel->LoadGameState(PlayerFilePath("2.sav"), &failure)) {
            // A refusal without text becomes a placeholder, so callers still see a non-empty
            // failure; an empty result means the load succeeded.
            return failure.empty() ? "(refused without a reason)" : failure;
        }
        return "";
    }
};

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(SaveGameTest, BothSaveGamesAreWrittenByteForByteAsTheirLayout) {
    KnownState();
    // The regular and quick save games are written alike.
    ASSERT_TRUE(GameLevel->SaveGameState(PlayerFilePath("2.sav")));
    ASSERT_TRUE(GameLevel->SaveGameState(PlayerFilePath("2_quick.sav")));
    EXPECT_EQ(PlayerBytes("2.sav"), kKnownSaveGame);
    EXPECT_EQ(PlayerBytes("2_quick.sav"), kKnownSaveGame);
}

TEST_F(SaveGameTest, SavingCopiesTheInventoryIntoTheBackupOfTheProfile) {
    Player& player = KnownState();
    // The backup differs from the live inventory before saving; the save copies it over, and the
    // copy reaches the profile file as read back.
    ASSERT_NE(player.GetInventoryBackSlot(0), player.GetInventorySlot(0));
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    for (int i = 0; i < Player::kInventorySlots; ++i) {
        EXPECT_EQ(player.GetInventoryBackSlot(i), player.GetInventorySlot(i));
    }
    Player read;
    read.Load(2, false);
    EXPECT_EQ(read.GetInventoryBackSlot(1), (InventorySlot{"coin2", 2}));
}

TEST_F(SaveGameTest, ALevelWithoutALevelPathLeavesThePreviousFile) {
    KnownState();
    WritePlayerBytes("2.sav", "previous");
    GameLevel->levelPath.clear();
    // Without a level path the save fails and the existing file keeps its bytes.
    EXPECT_FALSE(GameLevel->SaveGameState(PlayerFilePath("2.sav")));
    EXPECT_EQ(PlayerBytes("2.sav"), "previous");
}

TEST_F(SaveGameTest, TheHeldItemComesFromTheGameLevelAlsoWhenAMiniGameSaves) {
    KnownState();
    Level miniGame;
    miniGame.Load();
    miniGame.levelPath = "levels\\z1-swamp.txt";
    miniGame.levelSystem->heldItemName = "other";
    // This other level's own held item "other" is ignored; the file still holds the game level's
    // lamp.
    ASSERT_TRUE(miniGame.SaveGameState(PlayerFilePath("2.sav")));
    EXPECT_EQ(PlayerBytes("2.sav"), kKnownSaveGame);
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(SaveGameTest, AWrittenSaveGameLoadsBackToTheSameStateAndScene) {
    KnownState();
    ASSERT_TRUE(GameLevel->SaveGameState(PlayerFilePath("2_quick.sav")));
    // Snapshot taken after saving; every change that follows must be undone by the load.
    const std::string saved = State();
    CurrentPlayer->SetFlag("z1", "later", 1);
    CurrentPlayer->RemoveInventoryItem("coin2");
    CurrentPlayer->AddEnergy(7, false);
    CurrentPlayer->SetLastLevelId("z2");
    GameLevel->levelSystem->heldItemName.clear();
    // Overwritten so the check below shows that the scene load rewrote the regular save game.
    WritePlayerBytes("2.sav", "the regular save game of before");
    hookCalls.clear();

    std::string failure;
    ASSERT_TRUE(GameLevel->LoadGameState(PlayerFilePath("2_quick.sav"), &failure)) << failure;
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(GameLevel->name, "z1-swamp");
    EXPECT_EQ(GameLevel->ScenePath(), "levels\\z1-swamp.txt");
    EXPECT_TRUE(GameLevel->sceneLoaded);
    // In order: "hide", the held lamp's picture shown, the level layers deleted, the overlay
    // cleared.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"hide", "show gfx/objects/lamp.ani",
                                                   "delete level layers", "clear overlay"}));
    // The scene load wrote the regular save game from the loaded state, where free slots have
    // come back as the item "0".
    std::string regular = kKnownSaveGame;
    for (std::size_t at; (at = regular.find("  0)")) != std::string::npos;) {
        // For example "(slot 2  0)" becomes "(slot 2 0 0)".
        regular.replace(at, 4, " 0 0)");
    }
    EXPECT_EQ(PlayerBytes("2.sav"), regular);
    Player read;
    read.Load(2, false);
    EXPECT_EQ(read.Flags(), CurrentPlayer->Flags());
    // The loaded energy -5 was also written into the profile file.
    EXPECT_EQ(read.GetEnergy(), -5);
}

TEST_F(SaveGameTest, TheInventoryEndsAsTheBackupWithItsCounts) {
    KnownState();
    // The live inventory and the backup differ; after the load the inventory takes the backup's
    // items and counts, so key has 3, gear and rope are gone and coin2 shows up in slot 5.
    const std::string save = OnDisk("(levelPath\nlevels\\z1-swamp.txt\n )\n"
                                    "(inventory\n(slot 0 key 1)(slot 1 gear 1)(slot 2 rope 1)"
                                    "(slot 3  0)(slot 4  0)(slot 5  0)(slot 6  0)(slot 7  0)"
                                    "\n ) \n"
                                    "(inventoryBack\n(slot 0 key 3)(slot 1  0)(slot 2  0)"
                                    "(slot 3  0)(slot 4  0)(slot 5 coin2 4)(slot 6  0)(slot 7  0)"
                                    "\n )\n"
                                    "(permanentSlots\n(slot 0 0)(slot 1 0)(slot 2 0)(slot 3 0)"
                                    "\n )\n(gamestates\n\n )\n(itemspr\n\n )\n"
                                    "(mapPieces\n0\n )(energy\n0\n )(actWorld\n0\n )"
                                    "(lastLevelId\nunknown\n )");
    ASSERT_EQ(LoadText(save), "");
    const Player& player = *CurrentPlayer;
    EXPECT_EQ(player.GetInventorySlot(0), (InventorySlot{"key", 3}));
    EXPECT_TRUE(player.IsInventorySlotEmpty(1));
    EXPECT_TRUE(player.IsInventorySlotEmpty(2));
    EXPECT_EQ(player.GetInventorySlot(5), (InventorySlot{"coin2", 4}));
    // The itemspr list is empty, so nothing is held.
    EXPECT_EQ(GameLevel->levelSystem->heldItemName, "");
}

TEST_F(SaveGameTest, AHeldItemWithoutItsPictureIsDroppedWithALogLine) {
    KnownState();
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    std::string save = PlayerBytes("2.sav");
    // 14 is the length of "(itemspr\r\nlamp" (8 + 2 + 4); vase has no art written, so its picture
    // cannot be found.
    save.replace(save.find("(itemspr\r\nlamp"), 14, "(itemspr\r\nvase");
    LogCapture log;
    hookCalls.clear();
    ASSERT_EQ(LoadText(save), "");
    EXPECT_EQ(GameLevel->levelSystem->heldItemName, "");
    EXPECT_EQ(CurrentPlayer->GetFlag("z1-swamp:door_killed"), 1);
    EXPECT_NE(log.Text().find("the held item vase has no picture and is dropped"),
              std::string::npos)
        << log.Text();
    // The dropped item's picture is never shown.
    for (const std::string& call : hookCalls) {
        EXPECT_EQ(call.find("show"), std::string::npos) << call;
    }
}

TEST_F(SaveGameTest, ARenderBluredBackgroundListSetsTheLevelsFlagByItsValue) {
    KnownState();
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    const std::string save = PlayerBytes("2.sav");
    GameLevel->blurredBackgroundAlpha = 0.5f;
    // A list holding 0 still leaves the flag set, and the alpha of 0.5 ends as 0; an empty list
    // clears the flag.
    ASSERT_EQ(LoadText("(renderBluredBackground\r\n0\r\n )" + save), "");
    // The scene file's Meta has no such key, so the load keeps the save game's word.
    EXPECT_TRUE(GameLevel->renderBluredBackground);
    EXPECT_EQ(GameLevel->blurredBackgroundAlpha, 0.0f);
    ASSERT_EQ(LoadText("(renderBluredBackground)" + save), "");
    EXPECT_FALSE(GameLevel->renderBluredBackground);
}

TEST_F(SaveGameTest, ASaveGameThatIsMissingOrDamagedChangesNothing) {
    KnownState();
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    const std::string good = PlayerBytes("2.sav");
    // Replaces the first match in the good save; the EXPECT flags a case whose pattern no longer
    // appears in the writer's output.
    const auto damaged = [&](const std::string& from, const std::string& to) {
        std::string bytes = good;
        const std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    struct Case {
        std::string bytes;
        std::string failure;
    };
    // Each case damages one record and names a fragment of the failure text. Inventory slots run 0
    // to 7 and tool slots 0 to 3. Item names with path parts, level paths outside the data or
    // missing, non-numbers, duplicated or missing records, stray words and truncation are all
    // refused.
    const Case cases[] = {
        {damaged("(energy\r\n-5", "(energy\r\nlots"), "energy \"lots\" is not a number"},
        {damaged("(mapPieces\r\n3", "(mapPieces\r\n"), "(mapPieces) holds no number"},
        {damaged("(slot 7 \"old coin\" 1)\r\n )\r\n", "(slot 8 \"old coin\" 1)\r\n )\r\n"),
         "inventory slot 8 does not exist"},
        {damaged("(slot 3 2)", "(slot 4 2)"), "tool slot 4 does not exist"},
        {damaged("(slot 1 coin2 2)", "(slot 1 ..\\coin2 2)"),
         "the item \"..\\coin2\" cannot be held"},
        {damaged("(z1-swamp:door_killed 1)", "(z1-swamp:door_killed 1x)"),
         "the flag value \"1x\" is not a number"},
        {damaged("(z1-swamp:door_killed 1)", "(energy 1)"),
         "a flag is named like the list (energy)"},
        {damaged("levels\\z1-swamp.txt", "/../etc/passwd"), "is not a file of the game's data"},
        {damaged("levels\\z1-swamp.txt", "C:\\levels\\z1-swamp.txt"),
         "is not a file of the game's data"},
        {damaged("levels\\z1-swamp.txt", "..\\..\\levels\\z1-swamp.txt"),
         "is not a file of the game's data"},
        {damaged("levels\\z1-swamp.txt", "levels\\nowhere.txt"), "does not exist"},
        {damaged("(gamestates", "(gamestate"), "it has no (gamestates) list"},
        // Records the writer never writes so.
        {damaged("(slot 0 key 1)", "(slot 0 key 1)(slot 0 acorn 2)"),
         "inventory slot 0 is listed twice"},
        {damaged("(slot 0 key 1)", ""), "inventory slot 0 is missing"},
        {damaged("(slot 1 coin2 2)", "(slot 1 coin2)"), "inventory slot 1 has no count"},
        {damaged("(slot 3 2)", ""), "tool slot 3 is missing"},
        {damaged("(z1-swamp:door_killed 1)", "(z1-swamp:door_killed 1)(z1-swamp:door_killed 0)"),
         "the flag \"z1-swamp:door_killed\" is listed twice"},
        {damaged("(z1-swamp:door_killed 1)", "(z1-swamp:door_killed)"),
         "the flag \"z1-swamp:door_killed\" has no value"},
        {damaged("(energy", "(energy\r\n1\r\n )(energy"), "the list (energy) appears twice"},
        {damaged("(itemspr", "stray (itemspr"), "a word outside the lists"},
        {good + "(", "it is cut short"},
        {"", "it has no (levelPath) list"},
    };
    // Every refusal must leave the profile file, the state, the hooks and sceneLoaded unchanged,
    // and its text must begin with the file path.
    const std::string profileBefore = PlayerBytes("2.pla");
    const std::string stateBefore = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        hookCalls.clear();
        const std::string failure = LoadText(c.bytes);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_EQ(failure.find(PlayerFilePath("2.sav")), 0u) << failure;
        EXPECT_EQ(PlayerBytes("2.pla"), profileBefore);
        EXPECT_EQ(State(), stateBefore);
        EXPECT_TRUE(hookCalls.empty());
        EXPECT_FALSE(GameLevel->sceneLoaded);
    }
    std::string failure;
    // A missing file gets its own message, also without changing the state.
    EXPECT_FALSE(GameLevel->LoadGameState(PlayerFilePath("2_quick.sav"), &failure));
    EXPECT_EQ(failure, "there is no save game " + PlayerFilePath("2_quick.sav"));
    EXPECT_EQ(State(), stateBefore);
}

TEST_F(SaveGameTest, ASaveGameCutShortAnywhereIsRefusedWithTheProfileUntouched) {
    KnownState();
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    const std::string full = PlayerBytes("2.sav");
    const std::string profileBefore = PlayerBytes("2.pla");
    // Every prefix of a valid save, from empty to one byte short, must be refused with the profile
    // file unchanged; only the full text loads.
    for (std::size_t size = 0; size < full.size(); ++size) {
        SCOPED_TRACE(size);
        ASSERT_NE(LoadText(full.substr(0, size)), "");
        ASSERT_EQ(PlayerBytes("2.pla"), profileBefore);
    }
    EXPECT_EQ(LoadText(full), "");
}

TEST_F(SaveGameTest, NoSaveGameLoadsWithoutACurrentProfile) {
    KnownState();
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    // Without a current profile both loading and saving fail.
    CurrentPlayer = nullptr;
    std::string failure;
    EXPECT_FALSE(GameLevel->LoadGameState(PlayerFilePath("2.sav"), &failure));
    EXPECT_EQ(failure, "no profile is selected");
    EXPECT_FALSE(GameLevel->SaveGameState(PlayerFilePath("2.sav")));
}

// ---------------------------------------------------------------------------------------------
// Continue: the save game meets the profile as the last run left it

// After a run that ended without writing its save game (a kill, a crash) the profile is the newer
// record. The save game stands as saved only while it holds all the profile records; items out of
// the inventory for a while (on the cursor, on a mini-game's board) then come back. Anything else
// the profile recorded since stands, and the saved cursor's item is not given again.
TEST_F(SaveGameTest, ContinueNeverRollsBackWhatTheProfileRecordedSince) {
    struct Case {
        const char* since;
        std::function<void(Player&)> play;
        bool saveStands;
    };
    // The save stands where the profile changed only by items moving to or from the cursor or a
    // board, or by a first flag read. Any recorded progress (flags, found items, map pieces,
    // energy, tools, the act) makes the profile's record the result.
    const Case cases[] = {
        {"nothing", [](Player&) {}, true},
        {"a coin taken onto the cursor", [](Player& p) { p.TakeOneFromSlot(1); }, true},
        {"the key and a coin put on a board",
         [](Player& p) {
             p.TakeOneFromSlot(0);
             p.TakeOneFromSlot(1);
         },
         true},
        {"the lamp put down into a slot", [](Player& p) { p.AddItemToSlot("lamp", 4); }, true},
        {"a flag read for the first time", [](Player& p) { p.GetFlag("z1-swamp:unread"); }, true},
        {"a flag set", [](Player& p) { p.SetFlag("z1-swamp", "acorn_killed", 1); }, false},
        {"a flag changed", [](Player& p) { p.SetFlag("global", "old door", 3); }, false},
        {"an item found", [](Player& p) { p.AddItemToSlot("acorn", 4); }, false},
        {"a third coin found", [](Player& p) { p.AddItemToSlot("coin3", 1); }, false},
        {"a map piece", [](Player& p) { p.AddMapPieces(1, true); }, false},
        {"energy", [](Player& p) { p.AddEnergy(2, false); }, false},
        {"a tool used", [](Player& p) { p.RemovePermanentItem(1, 3); }, false},
        {"the next act", [](Player& p) { p.StartNextAct(); }, false},
        {"a flag set and an item used",
         [](Player& p) {
             p.SetFlag("z1-swamp", "gate_open", 1);
             p.RemoveInventoryItem("key");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        Player& player = KnownState();
        ASSERT_TRUE(GameLevel->SaveGameState(PlayerFilePath("2.sav")));
        const std::string saved = State();
        c.play(player);
        // What the profile holds as the run ends; the cursor's item is in no record.
        GameLevel->levelSystem->heldItemName.clear();
        player.CopyInventoryToBack();
        std::string recorded = State();

        std::string failure;
        // Resume lets newer profile records win; the plain load in
        // ASaveGameLoadedAsSavedRollsTheProfileBack does not.
        ASSERT_TRUE(
            GameLevel->LoadGameState(PlayerFilePath("2.sav"), &failure, Level::Restore::Resume))
            << failure;
        EXPECT_EQ(State(), c.saveStands ? saved : recorded);
        EXPECT_EQ(GameLevel->ScenePath(), "levels\\z1-swamp.txt");
        Player read;
        read.Load(2, false);
        // Whatever Continue settled on is written back to profile 2.
        EXPECT_EQ(read.Flags(), CurrentPlayer->Flags());
        EXPECT_EQ(read.GetInventorySlot(1), CurrentPlayer->GetInventorySlot(1));
        GameLevel->Clear();
    }
}

// A kill ends the run with the save game of the last scene load and the profile as its last write
// left it, the cursor's item recorded with it: Continue puts that item back on the cursor. A thing
// picked up is held again, not lost; one put down or used since is not given again.
TEST_F(SaveGameTest, AfterAKillContinueHoldsTheItemTheProfileRecordedOnTheCursor) {
    struct Case {
        const char* since;
        std::function<void(Player&, NormalLevelSystem&)> play;
        const char* held;
        const char* slot4;
    };
    // held is the cursor item expected after Continue; slot4 is the item expected in slot 4, with
    // "-" for free.
    const Case cases[] = {
        {"an acorn picked up",
         [](Player& p, NormalLevelSystem& cursor) {
             cursor.heldItemName = "acorn";
             p.SetFlag("z1-swamp", "acorn_killed", 1);
         },
         "acorn", "-"},
        {"an acorn picked up, then a page answered",
         [](Player& p, NormalLevelSystem& cursor) {
             cursor.heldItemName = "acorn";
             p.SetFlag("z1-swamp", "acorn_killed", 1);
             p.SetFlag("z1-swamp", "page_killed", 1);
         },
         "acorn", "-"},
        {"an acorn picked up and put into a slot",
         [](Player& p, NormalLevelSystem& cursor) {
             cursor.heldItemName = "acorn";
             p.SetFlag("z1-swamp", "acorn_killed", 1);
             cursor.heldItemName.clear();
             p.AddItemToSlot("acorn", 4);
         },
         "", "acorn"},
        {"the lamp used on a gate",
         [](Player& p, NormalLevelSystem& cursor) {
             cursor.heldItemName.clear();
             p.SetFlag("z1-swamp", "gate_open", 1);
         },
         "", "-"},
    };
    // Art for the acorn lets it be held again; a held item without art is dropped, as
    // AHeldItemWithoutItsPictureIsDroppedWithALogLine shows.
    WriteItemArt("acorn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since);
        Player& player = KnownState();
        GameLevel->sceneLoaded = true;
        ASSERT_TRUE(GameLevel->SaveGameState(PlayerFilePath("2.sav")));
        c.play(player, *GameLevel->levelSystem);

        // The next start: the profile read anew, a game level that has played nothing yet.
        MakeGameLevel();
        // The profile is read anew from the file that the play step left.
        ASSERT_TRUE(Player::SelectProfile(2));
        std::string failure;
        ASSERT_TRUE(
            GameLevel->LoadGameState(PlayerFilePath("2.sav"), &failure, Level::Restore::Resume))
            << failure;
        EXPECT_EQ(GameLevel->levelSystem->heldItemName, c.held);
        const InventorySlot slot4 = CurrentPlayer->GetInventorySlot(4);
        EXPECT_EQ(IsFreeItem(slot4.item) ? "-" : slot4.item, c.slot4);
        // The key stays in slot 0 in every case.
        EXPECT_EQ(CurrentPlayer->GetInventorySlot(0).item, "key");
        // Written again as Continue left it, the cursor's item with it.
        Player read;
        read.Load(2, false);
        // The profile file records the cursor's item as Continue left it.
        EXPECT_EQ(read.GetHeldItem(), c.held);
        GameLevel->Clear();
        // Resets the world so the next case starts clean.
        StartAgain();
    }
}

TEST_F(SaveGameTest, ContinueKeepsASavedFlagTheNewerProfileLacks) {
    Player& player = KnownState();
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    std::string save = PlayerBytes("2.sav");
    // 24 is the length of "(z1-swamp:door_killed 1)"; the well flag is added to the save game
    // only.
    save.replace(save.find("(z1-swamp:door_killed 1)"), 24,
                 "(z1-swamp:door_killed 1)\r\n(z1-swamp:well_killed 1)");
    WritePlayerBytes("2.sav", save);
    // This energy change exists only in the profile, making the profile the newer record.
    player.AddEnergy(1, false);
    std::string failure;
    ASSERT_TRUE(GameLevel->LoadGameState(PlayerFilePath("2.sav"), &failure, Level::Restore::Resume))
        << failure;
    EXPECT_EQ(CurrentPlayer->GetFlag("z1-swamp:well_killed"), 1);
    // Both survive: the saved well flag and the profile's energy, -5 + 1 = -4.
    EXPECT_EQ(CurrentPlayer->GetEnergy(), -4);
}

// An older build copied the profile's held-item record among the save game's flags; read, it is
// no flag, so that the save game still holds the profile it was written with.
TEST_F(SaveGameTest, AnOlderBuildsHeldRecordAmongTheFlagsIsCleanedWhenRead) {
    const Player& player = KnownState();
    ASSERT_TRUE(GameLevel->SaveGameState(PlayerFilePath("2.sav")));
    std::string save = PlayerBytes("2.sav");
    // Same 24-character record, with the older build's held record placed before it.
    save.replace(save.find("(z1-swamp:door_killed 1)"), 24,
                 "(itemspr:lamp 1)\r\n(z1-swamp:door_killed 1)");
    std::string failure;
    const std::optional<SaveGame> read = ParseSaveGame(save, "2.sav", failure);
    ASSERT_TRUE(read.has_value()) << failure;
    EXPECT_EQ(read->flags.count("itemspr:lamp"), 0u);
    // Only "global:old door" and "z1-swamp:door_killed" remain.
    EXPECT_EQ(read->flags.size(), 2u);
    EXPECT_TRUE(SaveGameHoldsProfile(*read, player));
}

// A chosen return to a save point (the quick save game, a mini-game left) takes it as saved.
TEST_F(SaveGameTest, ASaveGameLoadedAsSavedRollsTheProfileBack) {
    Player& player = KnownState();
    GameLevel->SaveGameState(PlayerFilePath("2.sav"));
    const std::string saved = State();
    player.SetFlag("z1-swamp", "acorn_killed", 1);
    player.AddItemToSlot("acorn", 4);
    std::string failure;
    // Without Resume the save game replaces the newer profile, so the acorn and its flag are gone.
    ASSERT_TRUE(GameLevel->LoadGameState(PlayerFilePath("2.sav"), &failure)) << failure;
    EXPECT_EQ(State(), saved);
}

// ---------------------------------------------------------------------------------------------
// The autosave of a scene load

TEST_F(SaveGameTest, ASceneLoadBacksUpTheInventoryRecordsTheLevelAndSaves) {
    Player& player = MakeProfile(1, "Bo");
    player.AddItemToSlot("key", 3);
    Level& level = MakeGameLevel();
    hookCalls.clear();
    // The forward-slash path is written into the save game with backslashes.
    level.LoadScene("levels/z1-swamp.txt", true);
    // The scene load backed up the live inventory.
    EXPECT_EQ(player.GetInventoryBackSlot(3), (InventorySlot{"key", 1}));
    EXPECT_EQ(player.GetLastLevelId(), "z1-swamp");
    EXPECT_NE(PlayerBytes("1.sav").find("(levelPath\r\nlevels\\z1-swamp.txt\r\n )"),
              std::string::npos);
    EXPECT_TRUE(level.sceneLoaded);
    // No held item, so no picture is shown.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"delete level layers", "clear overlay"}));
}

TEST_F(SaveGameTest, TheWorldMapIsSavedButNeverTheLastLevel) {
    // Only the exact type "map" keeps the previous last level id; "maps", "Map" and "normal"
    // scenes set it to world-map. In every case the save game is written.
    for (const auto& [type, isMap] :
         {std::pair{"map", true}, {"maps", false}, {"Map", false}, {"normal", false}}) {
        SCOPED_TRACE(type);
        StartAgain();
        WriteScene("world-map", type);
        MakeProfile(1, "Bo").SetLastLevelId("z1-swamp");
        MakeGameLevel().LoadScene("levels/world-map.txt", true);
        EXPECT_EQ(CurrentPlayer->GetLastLevelId(), isMap ? "z1-swamp" : "world-map");
        EXPECT_NE(PlayerBytes("1.sav").find("levels\\world-map.txt"), std::string::npos);
    }
}

TEST_F(SaveGameTest, ASceneLoadedUnderAMiniGameOnlyBacksUpTheInventory) {
    Player& player = MakeProfile(1, "Bo");
    player.AddItemToSlot("key", 3);
    Level& level = MakeGameLevel();
    Level miniGame;
    miniGame.Load();
    // While a modal level is set, a scene load only backs up the inventory, even for the game
    // level, so the last level id stays "unknown" and no save game is written.
    ModalLevel = &miniGame;
    level.LoadScene("levels/z1-swamp.txt", true);
    miniGame.LoadScene("levels/z1-swamp.txt", true);
    ModalLevel = nullptr;
    EXPECT_EQ(player.GetInventoryBackSlot(3), (InventorySlot{"key", 1}));
    EXPECT_EQ(player.GetLastLevelId(), "unknown");
    EXPECT_FALSE(PlayerFileExists("1.sav"));
}

TEST_F(SaveGameTest, TheLevelTakesItsKeysFromTheScene) {
    Level level;
    // Name sets the name while lowercase "name" is ignored. miniGameNPath fills index N-1, and
    // unnamed mini-game slots stay empty.
    const std::pair<const char*, const char*> meta[] = {
        {"Name", "z1"},          {"levelPath", "levels\\z1-swamp.txt"},
        {"Type", "puzzle"},      {"exitForward", "f.txt"},
        {"exitBack", "b.txt"},   {"levelId", "id1"},
        {"miniGame1Path", "m1"}, {"miniGame6Path", "m6"},
        {"name", "ignored"},     {"renderBluredBackground", "0"},
    };
    for (const auto& [key, value] : meta) {
        level.SetProperty(key, value);
    }
    EXPECT_EQ(level.GetName(), "z1");
    EXPECT_EQ(level.levelPath, "levels\\z1-swamp.txt");
    EXPECT_EQ(level.type, "puzzle");
    EXPECT_EQ(level.exitForward, "f.txt");
    EXPECT_EQ(level.exitBack, "b.txt");
    EXPECT_EQ(level.levelId, "id1");
    EXPECT_EQ(level.miniGamePaths[0], "m1");
    EXPECT_EQ(level.miniGamePaths[5], "m6");
    EXPECT_EQ(level.miniGamePaths[2], "");
    EXPECT_TRUE(level.renderBluredBackground);
}

// The scene that the level's save games name must be one that Continue can load: one outside the
// game's data, or missing, is refused as the level is read, naming it.
TEST_F(SaveGameTest, ALevelPathThatNoSaveGameCouldLoadIsRefusedNamingIt) {
    // Parent steps, a drive, a missing file and a directory are each refused with an Exception
    // that names the path, and the level path stays empty.
    for (const char* path : {"..\\..\\levels\\z1-swamp.txt", "C:\\levels\\z1-swamp.txt",
                             "levels\\nowhere.txt", "levels"}) {
        SCOPED_TRACE(path);
        Level level;
        try {
            level.SetProperty("levelPath", path);
            ADD_FAILURE() << "not refused";
        } catch (const Exception& error) {
            EXPECT_NE(std::string(error.Text()).find(path), std::string::npos) << error.Text();
        }
        EXPECT_EQ(level.levelPath, "");
    }
    Level level;
    // An empty path is accepted without a check.
    level.SetProperty("levelPath", ""); // a level no save game names, as a mini-game's
    EXPECT_EQ(level.levelPath, "");
}

} // namespace
