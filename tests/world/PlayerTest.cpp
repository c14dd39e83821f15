/*
 * Tests Player on top of the WorldTest fixture. It checks the profile file's exact bytes and how
 * they read back, and that every change reaches the disk at once. It checks that write groups
 * merge or drop writes, how flags are keyed and refused, and how inventory slots stack by item
 * base name. It also covers tool counts, map pieces, energy and acts. Table-driven tests call
 * StartAgain before each case, so every case builds profile 0 anew. The item on the cursor lives
 * in the game level's levelSystem->heldItemName and is written as part of each save.
 */
#include "world/Player.h"

#include "engine/Exception.h"
#include "engine/Random.h"
#include "media/SoundManager.h"
#include "platform/os/DiskFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/world/WorldFixture.h"
#include "world/GameSettings.h"
#include "world/NormalLevelSystem.h"
#include "world/PlayerFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// The profile file of the state that KnownProfile builds, written from the file's layout.
const std::string kKnownProfile = OnDisk("16838\n"
                                         "Ann Lee\n"
                                         "1\n"
                                         "0\n"
                                         "0.5\n"
                                         "0.75\n"
                                         "(\"global:old door\" 2)\n"
                                         "(z1-swamp:door_killed 1)\n"
                                         "(inventory\n"
                                         "(slot 0 key 1)(slot 1 coin2 2)(slot 2  0)(slot 3  0)"
                                         "(slot 4  0)(slot 5  0)(slot 6  0)(slot 7 \"old coin\" 1)"
                                         "\n )"
                                         "(inventoryBack\n"
                                         "(slot 0 key 1)(slot 1  0)(slot 2  0)(slot 3  0)"
                                         "(slot 4  0)(slot 5  0)(slot 6  0)(slot 7  0)"
                                         "\n )"
                                         "(permanentSlots\n"
                                         "(slot 0 1)(slot 1 0)(slot 2 0)(slot 3 2)"
                                         "\n )"
                                         "(mapPieces\n3\n )"
                                         "(energy\n-5\n )"
                                         "(actWorld\n0\n )"
                                         "(lastLevelId\nz1-swamp\n )");

class PlayerTest : public WorldTest {
protected:
    // Profile 2, "Ann Lee", made with the random generator seeded 1, with a little of everything.
    Player& KnownProfile() {
        // Seeding with 1 fixes the profile's random id, which both the expected file and the
        // read-back test take as 16838.
        SeedRandom(1);
        Player& player = MakeProfile(2, "Ann Lee");
        player.SetFlag("z1-swamp", "door_killed", 1);
        player.SetFlag("global", "old door", 2);
        player.AddItemToSlot("key", 0);
        player.AddItemToSlot("coin1", 1);
        // Adding coin2 onto coin1 stacks by base name into one slot, "coin2" with count 2, as the
        // expected file's slot 1 shows.
        player.AddItemToSlot("coin2", 1);
        player.AddItemToSlot("old coin", 7);
        // The arguments are item, count, slot: one key goes into backup slot 0.
        player.SetInventoryBackSlot("key", 1, 0);
        player.AddPermanentItem(1, 0);
        // The arguments are amount, then slot: slot 3 gets a count of 2 and slot 0 gets 1,
        // matching permanentSlots in the expected file.
        player.SetPermanentCount(2, 3);
        player.AddMapPieces(3, true);
        player.AddEnergy(-5, false);
        // These settings are written into the profile file too: its volume lines read 0.5 and
        // 0.75.
        GameSettings.fullScreen = true;
        GameSettings.musicVolume = 0.5f;
        GameSettings.soundVolume = 0.75f;
        player.SetLastLevelId("z1-swamp");
        return player;
    }

    // The inventory as "item:count" words, free slots as "-".
    static std::string Inventory(const Player& player) {
        std::string text;
        for (int i = 0; i < Player::kInventorySlots; ++i) {
            const InventorySlot slot = player.GetInventorySlot(i);
            // Slots are joined by single spaces, so an all-free bar reads as eight dashes.
            text += (i ? " " : "") +
                    (IsFreeItem(slot.item) ? "-" : slot.item + ":" + std::to_string(slot.count));
        }
        return text;
    }

    // Fills the inventory slots with (item, count), saving as the game would.
    static void Fill(Player& player, const std::vector<InventorySlot>& slots) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            for (int32_t n = 0; n < slots[i].count; ++n) {
                // Each unit is a separate add, so a count of n takes n calls, and each call saves
                // as the game would.
                player.AddItemToSlot(slots[i].item, static_cast<int>(i));
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// The file

TEST_F(PlayerTest, AKnownProfileIsWrittenByteForByteAsItsLayout) {
    KnownProfile();
    // The whole file is compared, so any change to layout, order, quoting or spacing fails this
    // test.
    EXPECT_EQ(PlayerBytes("2.pla"), kKnownProfile);
}

TEST_F(PlayerTest, AWrittenProfileReadsBackToTheSameState) {
    // A copy is kept because the reference is only needed for comparison after Load.
    const Player written = KnownProfile();
    Player read;
    ASSERT_TRUE(read.Load(2, false));
    // Whole shows that the file was read through to its closing list.
    EXPECT_EQ(read.GetFileCondition(), Player::FileCondition::Whole);
    EXPECT_EQ(read.GetRandomId(), 16838);
    EXPECT_EQ(read.GetName(), "Ann Lee");
    EXPECT_EQ(read.Flags(), written.Flags());
    for (int i = 0; i < Player::kInventorySlots; ++i) {
        // A free slot comes back as the item "0".
        const InventorySlot slot = written.GetInventorySlot(i);
        const InventorySlot back = written.GetInventoryBackSlot(i);
        // The written side is compared as "0" wherever its slot item is empty, because the reader
        // reports a free slot that way.
        EXPECT_EQ(read.GetInventorySlot(i).item, slot.item.empty() ? "0" : slot.item);
        EXPECT_EQ(read.GetInventorySlot(i).count, slot.count);
        EXPECT_EQ(read.GetInventoryBackSlot(i).item, back.item.empty() ? "0" : back.item);
        EXPECT_EQ(read.GetInventoryBackSlot(i).count, back.count);
    }
    for (int i = 0; i < Player::kPermanentSlots; ++i) {
        EXPECT_EQ(read.GetPermanentCount(i), written.GetPermanentCount(i));
    }
    EXPECT_EQ(read.GetMapPieces(), 3);
    EXPECT_EQ(read.GetEnergy(), -5);
    EXPECT_EQ(read.GetActWorld(), 0);
    EXPECT_EQ(read.GetLastLevelId(), "z1-swamp");
}

// The item on the game level's cursor goes into the same write as the change that comes with it
// (a pick-up marks the thing taken), so that no kill finds it taken and nowhere. It is written as
// one more list of a flag's shape, a name and a number, which every reader of the layout takes
// (as a flag); this one takes it back as the cursor's item.
TEST_F(PlayerTest, TheCursorsItemIsWrittenWithEachChangeAndReadBackAsNoFlag) {
    Player& player = MakeProfile(0, "Bo");
    Level& level = MakeGameLevel();
    // With a scene loaded, the cursor's contents count as real, so an empty cursor would mean
    // nothing is held.
    level.sceneLoaded = true;
    level.levelSystem->heldItemName = "old_key";
    player.SetFlag("z1-barrow-out", "old_key_killed", 1);
    // The itemspr list sits just before the flags, in the same write as the flag that the pick-up
    // set.
    EXPECT_NE(PlayerBytes("0.pla").find("(itemspr:old_key 1)\r\n"
                                        "(z1-barrow-out:old_key_killed 1)\r\n(inventory\r\n"),
              std::string::npos)
        << PlayerBytes("0.pla");
    Player read;
    ASSERT_TRUE(read.Load(0, false));
    EXPECT_EQ(read.GetFileCondition(), Player::FileCondition::Whole);
    EXPECT_EQ(read.GetHeldItem(), "old_key");
    // The itemspr entry does not show up in Flags: only the real flag comes back.
    EXPECT_EQ(read.Flags(), (GameStateFlags{{"z1-barrow-out:old_key_killed", 1}}));

    // Put down into a slot: the same write takes it off the cursor.
    level.levelSystem->heldItemName.clear();
    player.AddItemToSlot("old_key", 0);
    EXPECT_EQ(PlayerBytes("0.pla").find("itemspr"), std::string::npos);
    read.Load(0, false);
    EXPECT_EQ(read.GetHeldItem(), "");
    EXPECT_EQ(Inventory(read), "old_key:1 - - - - - - -");
}

// Until the game level plays a scene (Continue has not yet put the item back) the cursor is empty
// only because nothing was played: the item the file recorded stays written.
TEST_F(PlayerTest, BeforeTheFirstSceneTheRecordedCursorItemStaysWritten) {
    Player& player = MakeProfile(0, "Bo");
    Level& level = MakeGameLevel();
    level.sceneLoaded = true;
    level.levelSystem->heldItemName = "acorn";
    player.SetFlag("z1", "acorn_killed", 1);

    // A second game level has played no scene yet, so its empty cursor must not erase the acorn
    // recorded in the file.
    MakeGameLevel();
    // Selecting the profile loads it from disk into CurrentPlayer, held item included.
    ASSERT_TRUE(Player::SelectProfile(0));
    // This change causes a save, which must carry the recorded acorn forward along with the new
    // energy.
    CurrentPlayer->AddEnergy(1, false);
    Player read;
    read.Load(0, false);
    EXPECT_EQ(read.GetHeldItem(), "acorn");
    EXPECT_EQ(read.GetEnergy(), 1);

    // A new game starts with nothing on the cursor.
    CurrentPlayer->Reset();
    // Reset alone is not checked here. The explicit save shows the cleared cursor reaching the
    // file.
    CurrentPlayer->Save();
    read.Load(0, false);
    EXPECT_EQ(read.GetHeldItem(), "");
}

// Every listed change must alter the file's bytes, and a fresh read must then match the live
// player. The order matters. The key is copied to the backup before the second add, so restoring
// from the backup changes the count back. The removal comes last, while a key is still held.
TEST_F(PlayerTest, EveryChangeIsOnDiskAtOnce) {
    Player& player = MakeProfile(0, "Bo");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"SetFlag", [&] { player.SetFlag("z1", "a", 5); }},
        {"AddItemToSlot", [&] { player.AddItemToSlot("key", 0); }},
        {"SetInventoryBackSlot", [&] { player.SetInventoryBackSlot("lamp", 2, 3); }},
        {"CopyInventoryToBack", [&] { player.CopyInventoryToBack(); }},
        {"AddItemToSlot again", [&] { player.AddItemToSlot("key", 0); }},
        {"CopyBackToInventory", [&] { player.CopyBackToInventory(); }},
        {"SetPermanentCount", [&] { player.SetPermanentCount(4, 1); }},
        {"AddPermanentItem", [&] { player.AddPermanentItem(1, 1); }},
        {"RemovePermanentItem", [&] { player.RemovePermanentItem(2, 1); }},
        {"AddMapPieces", [&] { player.AddMapPieces(2, true); }},
        {"AddEnergy", [&] { player.AddEnergy(3, false); }},
        {"StartNextAct", [&] { player.StartNextAct(); }},
        {"SetLastLevelId", [&] { player.SetLastLevelId("z2"); }},
        {"RemoveInventoryItem", [&] { player.RemoveInventoryItem("key"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::string before = PlayerBytes("0.pla");
        change();
        EXPECT_NE(PlayerBytes("0.pla"), before);
        Player read;
        read.Load(0, false);
        // Flags, inventory, permanent slot 1, energy, act and last level are compared after each
        // step, so a change that saved stale state fails at its own name.
        EXPECT_EQ(read.Flags(), player.Flags());
        EXPECT_EQ(Inventory(read), Inventory(player));
        EXPECT_EQ(read.GetPermanentCount(1), player.GetPermanentCount(1));
        EXPECT_EQ(read.GetEnergy(), player.GetEnergy());
        EXPECT_EQ(read.GetActWorld(), player.GetActWorld());
        EXPECT_EQ(read.GetLastLevelId(), player.GetLastLevelId());
    }
}

// A group holds the parts of one change together: they reach the file in one write when the
// group ends, and a change cut short by an exception leaves the file as it was before it.
TEST_F(PlayerTest, AWriteGroupWritesItsPartsOnceOrNotAtAllWhenCutShort) {
    Player& player = MakeProfile(0, "Bo");
    int writes = 0;
    // Only completed writes of profile 0's file are counted.
    SetFileWriteObserver([&writes](const std::string& path, FileWriteStep step) {
        if (step == FileWriteStep::After && path.ends_with("/0.pla")) {
            ++writes;
        }
    });
    {
        const Player::WriteGroup group(&player);
        player.AddItemToSlot("seed", 0);
        player.AddEnergy(1, false);
        player.SetFlag("z1", "traded", 1);
        // Inside the group the three changes write nothing yet.
        EXPECT_EQ(writes, 0);
    }
    // The group's end wrote all three parts at once.
    EXPECT_EQ(writes, 1);
    const std::string whole = PlayerBytes("0.pla");
    try {
        const Player::WriteGroup group(&player);
        player.RemoveInventoryItem("seed");
        // The exception leaves the group's scope before it ends normally, so its pending write is
        // dropped.
        throw Exception("cut short");
    } catch (const Exception&) {
    }
    SetFileWriteObserver(nullptr);
    EXPECT_EQ(writes, 1);
    // The file still holds what the first group wrote, so the removal never reached the disk.
    EXPECT_EQ(PlayerBytes("0.pla"), whole);
}

TEST_F(PlayerTest, ProfileNamesMayHoldAnythingButControlCharacters) {
    // Parentheses, brackets, a hash, quotes and UTF-8 bytes all round-trip through the file as the
    // profile's name.
    Player& player = MakeProfile(1, "(Zo\xC3\xAB) [#1] \"x\"");
    player.SetFlag("z1", "a", 1);
    Player read;
    ASSERT_TRUE(read.Load(1, false));
    EXPECT_EQ(read.GetFileCondition(), Player::FileCondition::Whole);
    EXPECT_EQ(read.GetName(), "(Zo\xC3\xAB) [#1] \"x\"");
    EXPECT_EQ(read.Flags(), player.Flags());

    // Names with a line break or a carriage return are refused. No file is made, and CurrentPlayer
    // stays on the existing profile.
    EXPECT_FALSE(Player::CreateProfile(2, "two\nlines"));
    EXPECT_FALSE(Player::CreateProfile(2, "cr\r"));
    EXPECT_FALSE(PlayerFileExists("2.pla"));
    EXPECT_EQ(CurrentPlayer, &player);
}

// ---------------------------------------------------------------------------------------------
// Flags

TEST_F(PlayerTest, AFlagIsKeyedByScopeAndName) {
    Player& player = MakeProfile(0, "Bo");
    player.SetFlag("z1-swamp", "door_killed", 1);
    player.SetFlag("global", "intro", -3);
    player.SetFlag("z1-swamp", "door_killed", 4);
    // The key is scope and name joined by a colon. Setting the same key again replaces its value,
    // so only two entries remain.
    EXPECT_EQ(player.GetFlag("z1-swamp:door_killed"), 4);
    EXPECT_EQ(player.GetFlag("global:intro"), -3);
    EXPECT_EQ(player.Flags().size(), 2u);
}

TEST_F(PlayerTest, ReadingAnUnsetFlagEntersItWithZeroForTheNextSave) {
    Player& player = MakeProfile(0, "Bo");
    // Reading an unset flag returns 0 and enters it into Flags, but does not save by itself.
    EXPECT_EQ(player.GetFlag("z1:never"), 0);
    EXPECT_EQ(player.Flags().count("z1:never"), 1u);
    EXPECT_EQ(PlayerBytes("0.pla").find("z1:never"), std::string::npos);
    player.SetFlag("z1", "other", 1);
    // The next save caused by any other change writes the entered flag with its 0.
    EXPECT_NE(PlayerBytes("0.pla").find("(z1:never 0)\r\n"), std::string::npos);
}

TEST_F(PlayerTest, FlagsThatCouldNotBeReadBackAreRefused) {
    Player& player = MakeProfile(0, "Bo");
    const std::string before = PlayerBytes("0.pla");
    LogCapture log;
    // A control character in either the name or the scope refuses the whole flag.
    player.SetFlag("z1", "bad\nname", 1);
    player.SetFlag("z1\r", "x", 1);
    EXPECT_EQ(player.GetFlag("z1:bad\tname"), 0);
    // A key without a scope would read back as one of the profile's own lists.
    EXPECT_EQ(player.GetFlag("energy"), 0);
    // Unlike an ordinary unset flag, refused keys are not entered even when read.
    EXPECT_TRUE(player.Flags().empty());
    EXPECT_EQ(PlayerBytes("0.pla"), before);
    // Refusals are logged but change nothing in memory or on disk.
    EXPECT_NE(log.Text().find("cannot be stored"), std::string::npos);
}

TEST_F(PlayerTest, FlagsAreWrittenInByteOrderOfTheirKeys) {
    Player& player = MakeProfile(0, "Bo");
    for (const char* name : {"b", "B", "a", "\xC3\xA9", "_"}) {
        player.SetFlag("z", name, 1);
    }
    const std::string bytes = PlayerBytes("0.pla");
    std::vector<std::size_t> at;
    // In byte order 'B' comes before '_', then 'a' and 'b', and the UTF-8 lead byte 0xC3 sorts
    // after all ASCII.
    for (const char* key : {"z:B", "z:_", "z:a", "z:b", "z:\xC3\xA9"}) {
        at.push_back(bytes.find(std::string("(") + key + " 1)"));
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // The check for npos proves that every key was found, so the sort check did not just compare
    // missing positions.
    EXPECT_EQ(std::find(at.begin(), at.end(), std::string::npos), at.end());
}

// ---------------------------------------------------------------------------------------------
// Inventory and stacking

TEST(ItemBaseName, IsTheTextBeforeTheFirstCharacterOutsideLettersSpaceUnderscoreAndHyphen) {
    // A digit, a dot or any other character ends the base name. So "old coin-2" keeps its space
    // and hyphen, and "7up" has an empty base.
    const std::pair<const char*, const char*> cases[] = {
        {"coin1", "coin"}, {"old coin-2", "old coin-"},
        {"key", "key"},    {"library_book3", "library_book"},
        {"7up", ""},       {"", ""},
        {"a.b", "a"},      {"Zz Top_-x", "Zz Top_-x"},
    };
    for (const auto& [item, base] : cases) {
        EXPECT_EQ(ItemBaseName(item), base) << item;
    }
}

struct AddCase {
    const char* what;
    std::vector<InventorySlot> before;
    const char* item;
    int slot;
    const char* after;
};

TEST_F(PlayerTest, AddingAnItemToASlot) {
    // A free slot takes the item's name with count 1. A slot whose item shares a base name stacks
    // and takes the new name. An unrelated item only raises the count and keeps the old name.
    // Slots outside 0 to 7, the free-slot name and names that would leave their folder change
    // nothing.
    const AddCase cases[] = {
        {"free slot takes the name", {}, "key", 0, "key:1 - - - - - - -"},
        {"same base name stacks and renames", {{"coin1", 1}}, "coin2", 0, "coin2:2 - - - - - - -"},
        {"equal name stacks", {{"key", 2}}, "key", 0, "key:3 - - - - - - -"},
        {"unrelated item only raises the count", {{"key", 1}}, "lamp", 0, "key:2 - - - - - - -"},
        {"the item's base name leading the slot's item renames it",
         {{"coinage", 1}},
         "coin",
         0,
         "coin:2 - - - - - - -"},
        {"the last slot", {}, "lamp", 7, "- - - - - - - lamp:1"},
        {"a negative slot is nothing", {}, "lamp", -1, "- - - - - - - -"},
        {"a slot past the bar is nothing", {}, "lamp", 8, "- - - - - - - -"},
        {"a free slot's name is no item", {}, "0", 0, "- - - - - - - -"},
        {"an item that would leave its folder", {}, "../x", 0, "- - - - - - - -"},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own fresh world and profile so that earlier cases leave no items
        // behind.
        StartAgain();
        Player& player = MakeProfile(0, "Bo");
        Fill(player, c.before);
        player.AddItemToSlot(c.item, c.slot);
        EXPECT_EQ(Inventory(player), c.after);
    }
}

struct CountCase {
    std::vector<InventorySlot> slots;
    const char* item;
    int32_t count;
    bool room;
};

TEST_F(PlayerTest, CountingItemsAndRoomForThemGoByBaseName) {
    // In the full bar every slot is taken: seven single letters, and coin1 with 3 in the last
    // slot.
    const std::vector<InventorySlot> full = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1},
                                             {"e", 1}, {"f", 1}, {"g", 1}, {"coin1", 3}};
    // CountItem adds up the counts of every slot of the item's kind. HasRoomForItem is true when
    // any slot is free or already holds that kind.
    const CountCase cases[] = {
        {{}, "key", 0, true},
        {{{"coin1", 2}, {"coin2", 1}}, "coin9", 3, true},
        {{{"coin1", 2}}, "coin", 2, true},
        // Either base name leading the other's item is enough: "coin" leads "coinage", "key"
        // leads "keys", and "c" leads "coin7".
        {{{"coinage", 1}}, "coin1", 1, true},
        {{{"key", 1}}, "keys", 1, true},
        {{{"keys", 2}}, "key", 2, true},
        {{{"lamp", 1}}, "key", 0, true},
        {full, "coin7", 4, true},
        {full, "key", 0, false},
        {full, "a", 1, true},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.item);
        StartAgain();
        Player& player = MakeProfile(0, "Bo");
        Fill(player, c.slots);
        EXPECT_EQ(player.CountItem(c.item), c.count);
        EXPECT_EQ(player.HasRoomForItem(c.item), c.room);
    }
}

struct RemoveCase {
    const char* what;
    std::vector<InventorySlot> before;
    const char* item;
    const char* after;
    std::vector<std::string> hooks;
};

TEST_F(PlayerTest, RemovingAnItemEmptiesEverySlotOfItsKindAndSaves) {
    // Removal empties each slot of the item's kind and reports a "slot emptied" hook per slot. It
    // saves only when something was removed. Unlike counting, a name that is its own base matches
    // whole, so removing "key" leaves "keyring".
    const RemoveCase cases[] = {
        {"base name shared by two slots",
         {{"coin1", 1}, {"key", 1}, {"coin2", 2}},
         "coin5",
         "- key:1 - - - - - -",
         {"slot emptied 0", "slot emptied 2"}},
        {"a name that is its own base matches whole",
         {{"key", 1}, {"keyring", 1}},
         "key",
         "- keyring:1 - - - - - -",
         {"slot emptied 0"}},
        {"nothing of that kind", {{"key", 1}}, "lamp", "key:1 - - - - - - -", {}},
        {"an empty name removes nothing", {{"key", 1}}, "", "key:1 - - - - - - -", {}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        Player& player = MakeProfile(0, "Bo");
        Fill(player, c.before);
        const std::string before = PlayerBytes("0.pla");
        hookCalls.clear();
        player.RemoveInventoryItem(c.item);
        EXPECT_EQ(Inventory(player), c.after);
        EXPECT_EQ(hookCalls, c.hooks);
        // The file changes exactly when some slot was emptied, that is, when hooks were expected.
        EXPECT_EQ(PlayerBytes("0.pla") != before, !c.hooks.empty());
        Player read;
        read.Load(0, false);
        // Reading back shows that the removal was saved, not only made in memory.
        EXPECT_EQ(Inventory(read), c.after);
    }
}

TEST_F(PlayerTest, RemovingTheHeldItemTakesItOffTheCursor) {
    Player& player = MakeProfile(0, "Bo");
    Level& level = MakeGameLevel();
    player.AddItemToSlot("lamp", 4);
    level.levelSystem->heldItemName = "lamp";
    hookCalls.clear();
    player.RemoveInventoryItem("lamp");
    EXPECT_EQ(level.levelSystem->heldItemName, "");
    // The held item is hidden before its slot is reported emptied.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"hide", "slot emptied 4"}));

    player.AddItemToSlot("coin1", 0);
    level.levelSystem->heldItemName = "coin1";
    // Only the exact held name is taken off the cursor, even though coin1 and coin2 share a kind.
    player.RemoveInventoryItem("coin2"); // the same kind, but not the held name
    EXPECT_EQ(level.levelSystem->heldItemName, "coin1");
}

TEST_F(PlayerTest, AFreeBackupSlotHoldsNothing) {
    Player& player = MakeProfile(0, "Bo");
    // The empty name and "0" leave the slot free, and slots -1 and 8 lie outside the bar, so none
    // of the four calls stores anything.
    player.SetInventoryBackSlot("", 5, 2);
    player.SetInventoryBackSlot("0", 5, 3);
    player.SetInventoryBackSlot("key", 5, -1);
    player.SetInventoryBackSlot("key", 5, 8);
    Player read;
    read.Load(0, false);
    for (int i = 0; i < Player::kInventorySlots; ++i) {
        EXPECT_TRUE(IsFreeItem(read.GetInventoryBackSlot(i).item)) << i;
        EXPECT_EQ(read.GetInventoryBackSlot(i).count, 0) << i;
    }
}

TEST_F(PlayerTest, RefreshingTheInventoryRestoresTheBackupSavesAndRefillsTheHud) {
    Player& player = MakeProfile(0, "Bo");
    Level& level = MakeGameLevel();
    level.sceneLoaded = true;
    player.AddItemToSlot("key", 0);
    player.CopyInventoryToBack();
    player.AddItemToSlot("gear", 1);
    level.levelSystem->heldItemName = "gear";
    hookCalls.clear();
    // Refreshing copies the backup over the inventory, hides and clears the cursor, saves, and
    // then refills the HUD, in that hook order.
    RefreshInventorySlots();
    EXPECT_EQ(Inventory(player), "key:1 - - - - - - -");
    EXPECT_EQ(level.levelSystem->heldItemName, "");
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"hide", "refill"}));
    Player read;
    read.Load(0, false);
    EXPECT_EQ(Inventory(read), "key:1 - - - - - - -");
    EXPECT_EQ(read.GetHeldItem(), "") << "the gear written as held as well as in the backup";
}

TEST_F(PlayerTest, ResetEmptiesTheProgressAndTheCursorButKeepsTheProfile) {
    Player& player = KnownProfile();
    Level& level = MakeGameLevel();
    level.levelSystem->heldItemName = "key";
    player.Reset();
    EXPECT_EQ(Inventory(player), "- - - - - - - -");
    EXPECT_TRUE(player.Flags().empty());
    EXPECT_EQ(player.GetMapPieces(), 0);
    EXPECT_EQ(player.GetEnergy(), 0);
    // Reset sets the last level to "unknown" rather than to an empty string.
    EXPECT_EQ(player.GetLastLevelId(), "unknown");
    EXPECT_EQ(player.GetPermanentCount(3), 0);
    EXPECT_EQ(player.GetName(), "Ann Lee");
    EXPECT_EQ(player.GetProfileNumber(), 2);
    // The profile's identity survives Reset: its name, its number and the random id from seeding
    // 1.
    EXPECT_EQ(player.GetRandomId(), 16838);
    EXPECT_EQ(level.levelSystem->heldItemName, "");
}

// ---------------------------------------------------------------------------------------------
// Tools, map pieces, energy and acts

TEST_F(PlayerTest, ToolSlotsOutsideTheFourAreIgnored) {
    Player& player = MakeProfile(0, "Bo");
    // Slot 0 goes 5, then 7 after adding 2, then 3 after removing 4.
    player.SetPermanentCount(5, 0);
    player.AddPermanentItem(2, 0);
    player.RemovePermanentItem(4, 0);
    // Slot -1 and slot 4 lie outside the four tool slots, so both calls are ignored, and reading
    // them gives 0.
    player.AddPermanentItem(1, -1);
    player.SetPermanentCount(9, 4);
    EXPECT_EQ(player.GetPermanentCount(0), 3);
    EXPECT_EQ(player.GetPermanentCount(4), 0);
    EXPECT_EQ(player.GetPermanentCount(-1), 0);
}

struct MapPieceCase {
    int32_t start;
    int32_t add;
    bool silent;
    bool sound;
};

TEST_F(PlayerTest, TheAllMapPiecesSoundPlaysWhenTheTotalFirstReachesTen) {
    WriteData("ok.wav", "sample");
    // The sound definition gives the map-piece event a sample, so a playback shows up in
    // audio.PlayedSamples.
    WriteData("sounds.txt", "(set global (all_mappieces_collected ok.wav))");
    Sounds.LoadDefinitions("sounds.txt");
    // The sound plays only when the total goes from below 10 to 10 or more without silent. So 8+3
    // and 9+1 play, while starting at 10, a silent add, stopping at 9, or dropping from 12 do not.
    const MapPieceCase cases[] = {
        {8, 3, false, true}, {9, 1, false, true},  {10, 1, false, false},
        {8, 3, true, false}, {5, 4, false, false}, {12, -5, false, false},
    };
    for (const MapPieceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
        StartAgain();
        Player& player = MakeProfile(0, "Bo");
        // The starting pieces are added silently, so they never play the sound themselves.
        player.AddMapPieces(c.start, true);
        const std::size_t played = audio.PlayedSamples().size();
        player.AddMapPieces(c.add, c.silent);
        EXPECT_EQ(player.GetMapPieces(), c.start + c.add);
        EXPECT_EQ(audio.PlayedSamples().size() - played, c.sound ? 1u : 0u);
    }
}

TEST_F(PlayerTest, EnergyWithItsEffectSendsTenSparksOverTheGauge) {
    Player& player = MakeProfile(0, "Bo");
    hookCalls.clear();
    player.AddEnergy(2, true);
    player.AddEnergy(-1, false);
    EXPECT_EQ(player.GetEnergy(), 1);
    const std::string file = "gfx\\fx\\hiddenObject_hili.prt";
    // Only the add with its effect sends sparks: ten of them, each with the particle file and a
    // fixed position. The plain subtraction adds no hook call.
    EXPECT_EQ(hookCalls,
              (std::vector<std::string>{"spark " + file + " 42,735", "spark " + file + " 27,699",
                                        "spark " + file + " 24,666", "spark " + file + " 39,637",
                                        "spark " + file + " 65,621", "spark " + file + " 102,628",
                                        "spark " + file + " 120,653", "spark " + file + " 117,687",
                                        "spark " + file + " 90,693", "spark " + file + " 83,696"}));
}

TEST_F(PlayerTest, CountsStopAtTheEndsOfTheirRange) {
    Player& player = MakeProfile(0, "Bo");
    // The second add would pass the 32-bit maximum, so the energy stops there instead of wrapping.
    player.AddEnergy(INT32_MAX, false);
    player.AddEnergy(INT32_MAX, false);
    EXPECT_EQ(player.GetEnergy(), INT32_MAX);
    player.AddMapPieces(INT32_MIN, true);
    // Subtracting below the minimum likewise stays at INT32_MIN.
    player.AddMapPieces(-1, true);
    EXPECT_EQ(player.GetMapPieces(), INT32_MIN);
    player.SetPermanentCount(INT32_MIN, 2);
    player.RemovePermanentItem(INT32_MIN, 2); // taking away the lowest count adds its size
    EXPECT_EQ(player.GetPermanentCount(2), 0);
    // Removing INT32_MIN from 0 would need 2147483648, so the result stops at INT32_MAX.
    player.RemovePermanentItem(INT32_MIN, 2);
    EXPECT_EQ(player.GetPermanentCount(2), INT32_MAX);
}

TEST_F(PlayerTest, EachActStartsWithNoEnergyAndTheActsEndAtTheSixth) {
    Player& player = MakeProfile(0, "Bo");
    // Each entry is the maximum energy expected for that act, as the loop reads it. The last three
    // repeat because the act stops at 5.
    const int32_t maxima[] = {27, 17, 20, 13, 13, 11, 11, 11};
    for (int act = 0; act < 8; ++act) {
        EXPECT_EQ(player.GetActWorld(), std::min(act, 5));
        EXPECT_EQ(player.GetEnergyMax(), maxima[act]);
        // Energy is added before each new act, so the zero that follows shows the act start
        // clearing it.
        player.AddEnergy(4, false);
        player.StartNextAct();
        EXPECT_EQ(player.GetEnergy(), 0);
    }
    EXPECT_EQ(player.GetActWorld(), 5);
}

} // namespace
