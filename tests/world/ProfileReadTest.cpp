#include "media/StringTable.h"
#include "tests/support/LogCapture.h"
#include "tests/world/WorldFixture.h"
#include "world/Player.h"
#include "world/PlayerFile.h"
#include "world/ProgressSections.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Eight free slots as the writer writes them.
constexpr const char* kFreeSlots =
    "(slot 0  0)(slot 1  0)(slot 2  0)(slot 3  0)(slot 4  0)(slot 5  0)(slot 6  0)(slot 7  0)";

class ProfileReadTest : public WorldTest {
protected:
    // A profile with flags, items, tools and counters, as written by the game.
    std::string FullProfile() {
        Player& player = MakeProfile(3, "Cy");
        player.SetFlag("z1-swamp", "door_killed", 1);
        player.SetFlag("z1 swamp", "old door_killed", 7);
        player.AddItemToSlot("coin1", 2);
        player.AddItemToSlot("coin2", 2);
        player.CopyInventoryToBack();
        player.AddItemToSlot("key", 5);
        player.SetPermanentCount(4, 3);
        player.AddMapPieces(6, true);
        player.AddEnergy(12, false);
        player.StartNextAct();
        player.SetLastLevelId("z1 swamp");
        return PlayerBytes("3.pla");
    }

    // Profile 3 read from these bytes into a fresh record.
    Player Read(std::string_view bytes) {
        WritePlayerBytes("3.pla", bytes);
        Player player;
        player.Load(3, false);
        return player;
    }
};

// What the writer never leaves out (a slot, a count, a flag's value, a counter's number) makes
// the profile damaged when it is missing; what could not be read keeps its default.
TEST_F(ProfileReadTest, MissingValuesAreDamageAndTakeTheirDefaults) {
    const Player player = Read(OnDisk("5\nDee\n1\n0\n1\n1\n"
                                      "(z1:a)\n"
                                      "(inventory\n(slot 0 key)(slot 1)\n )"
                                      "(inventoryBack\n\n )"
                                      "(permanentSlots\n(slot 1)\n )"
                                      "(mapPieces\n )(energy\n )(actWorld\n )(lastLevelId\n )"));
    EXPECT_EQ(player.GetName(), "Dee");
    EXPECT_EQ(player.Flags().count("z1:a"), 0u);
    EXPECT_TRUE(player.IsInventorySlotEmpty(0));
    EXPECT_EQ(player.GetMapPieces(), 0);
    EXPECT_EQ(player.GetEnergy(), 0);
    EXPECT_EQ(player.GetLastLevelId(), "unknown");
    EXPECT_EQ(player.GetFileCondition(), Player::FileCondition::KeptAside);
    EXPECT_TRUE(PlayerFileExists("3.pla.damaged"));
}

// A free slot's item is written as nothing, so a count written after it would read back as an
// item of that name: whatever count a free slot was given, it reads back free and holding nothing.
TEST_F(ProfileReadTest, FreeSlotsReadBackFreeAndAreWrittenSoAgain) {
    for (const char* written : {"(slot 1  0)", "(slot 1 0 3)", "(slot 1 \"\" 3)"}) {
        SCOPED_TRACE(written);
        Player player = Read(OnDisk(std::string("5\nDee\n1\n0\n1\n1\n"
                                                "(inventory\n(slot 0 key 2)") +
                                    written +
                                    "(slot 2 0 0)(slot 3 0 0)(slot 4 0 0)(slot 5 0 0)(slot 6 0 0)"
                                    "(slot 7 0 0)\n )(inventoryBack\n" +
                                    kFreeSlots +
                                    "\n )(permanentSlots\n"
                                    "(slot 0 0)(slot 1 0)(slot 2 0)(slot 3 0)\n )"
                                    "(mapPieces\n0\n )(energy\n0\n )(actWorld\n0\n )"
                                    "(lastLevelId\nz1\n )"));
        ASSERT_EQ(player.GetFileCondition(), Player::FileCondition::Whole);
        EXPECT_TRUE(player.IsInventorySlotEmpty(1));
        EXPECT_EQ(player.GetInventorySlot(1).count, 0);
        ASSERT_TRUE(player.Save());
        Player again = Read(PlayerBytes("3.pla"));
        ASSERT_EQ(again.GetFileCondition(), Player::FileCondition::Whole);
        EXPECT_TRUE(again.IsInventorySlotEmpty(1));
        EXPECT_EQ(again.GetInventorySlot(0), (InventorySlot{"key", 2}));
        // The next item the slot takes is one of it.
        again.AddItemToSlot("acorn", 1);
        EXPECT_EQ(again.GetInventorySlot(1), (InventorySlot{"acorn", 1}));
    }
    // Written from a free slot that still counts something, the slot is written free.
    std::array<InventorySlot, Player::kInventorySlots> slots{};
    slots[1] = {"", 3};
    slots[2] = {"0", 4};
    std::string text;
    AppendSlots(text, slots);
    EXPECT_NE(text.find("(slot 1  0)(slot 2 0 0)"), std::string::npos) << text;
}

TEST_F(ProfileReadTest, TheNameLineLosesTheCrOfItsLineBreakOnly) {
    EXPECT_EQ(Read(FullProfile()).GetName(), "Cy");
    const std::string bytes = FullProfile();
    EXPECT_EQ(Read("1\r\n  Ann  Lee \r\n" + bytes.substr(bytes.find("0\r\n"))).GetName(),
              "  Ann  Lee ");
    EXPECT_EQ(Read("1\nUnix\n" + bytes.substr(bytes.find("0\r\n"))).GetName(), "Unix");
}

TEST_F(ProfileReadTest, TheActIsKeptWithinTheSixActs) {
    const std::string bytes = FullProfile();
    const std::size_t act = bytes.find("(actWorld\r\n1\r\n )");
    ASSERT_NE(act, std::string::npos);
    for (const auto& [written, read] : {std::pair{"9", 5}, {"-2", 0}, {"5", 5}, {"0", 0}}) {
        std::string changed = bytes;
        changed.replace(act, 16, std::string("(actWorld\r\n") + written + "\r\n )");
        const Player player = Read(changed);
        EXPECT_EQ(player.GetActWorld(), read) << written;
        EXPECT_EQ(player.GetFileCondition(), Player::FileCondition::Whole);
    }
}

TEST_F(ProfileReadTest, AProfileCutShortAnywhereReadsAsDamagedAndStaysOnDisk) {
    const std::string full = FullProfile();
    const Player whole = Read(full);
    ASSERT_EQ(whole.GetFileCondition(), Player::FileCondition::Whole);
    ASSERT_EQ(whole.Flags().size(), 2u);
    for (std::size_t size = 0; size < full.size(); ++size) {
        SCOPED_TRACE(size);
        const std::string prefix = full.substr(0, size);
        const Player player = Read(prefix);
        ASSERT_EQ(player.GetFileCondition(), Player::FileCondition::KeptAside);
        EXPECT_EQ(PlayerBytes("3.pla"), prefix);
        EXPECT_EQ(PlayerBytes("3.pla.damaged"), prefix);
    }
}

// Each kind of damage keeps the file aside and is told in words a player reads: what was wrong
// with the file, and what of it could not be read, each sentence on a line of its own and its
// plurals right; what was read is kept.
TEST_F(ProfileReadTest, EachKindOfDamageIsKeptAsideAndToldInThePlayersWords) {
    const std::string full = FullProfile();
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = full;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return changed.replace(at, from.size(), to);
    };
    struct Case {
        const char* from;
        const char* to;
        const char* wrong;             // after "was damaged: "
        std::vector<std::string> lost; // the lines of what could not be read
    };
    const Case cases[] = {
        {"(mapPieces\r\n6",
         "(mapPieces\r\nsix",
         "the map-piece count is not a number",
         {"Your map pieces could not be read."}},
        {"(mapPieces\r\n6",
         "(mapPieces\r\n",
         "the map-piece count is empty",
         {"Your map pieces could not be read."}},
        {"(z1-swamp:door_killed 1)",
         "(z1-swamp:door_killed 1x)",
         "a mark of progress is not a number",
         {"1 mark of progress could not be read."}},
        {"(z1-swamp:door_killed 1)",
         "(z1-swamp:door_killed)",
         "a mark of progress has no value",
         {"1 mark of progress could not be read."}},
        {"(z1-swamp:door_killed 1)",
         "(z1-swamp:door_killed 1)\r\n(z1-swamp:door_killed 0)",
         "a mark of progress is listed twice",
         {"1 mark of progress could not be read."}},
        // A slot listed twice: what the first listing held is lost to the second.
        {"(slot 0  0)",
         "(slot 0 acorn 2)(slot 0 feather 1)",
         "slot 1 of the bar is listed twice",
         {"2 acorns in the bar could not be read."}},
        {"(slot 0  0)",
         "(slot 0 acorn 1)(slot 0 feather 1)",
         "slot 1 of the bar is listed twice",
         {"1 acorn in the bar could not be read."}},
        {"(slot 2 coin2 2)",
         "(slot 9 coin2 2)",
         "a slot of the bar does not exist; slot 3 of the bar is missing",
         {"2 coins in the bar could not be read."}},
        {"(slot 2 coin2 2)",
         "(slot x coin2 2)",
         "a slot number of the bar is not a number; slot 3 of the bar is missing",
         {"2 coins in the bar could not be read."}},
        // A name that would leave its folder is not shown.
        {"(slot 2 coin2 2)",
         "(slot 2 ..\\..\\coin2 2)",
         "a thing of the bar has a name the game cannot use",
         {"2 things in the bar could not be read."}},
        {"(slot 2 coin2 2)",
         "(slot 2 coin2)",
         "slot 3 of the bar has no count",
         {"Some coins in the bar could not be read."}},
        {"(slot 2 coin2 2)",
         "(slot 2 coin2 many)",
         "a count in the bar is not a number",
         {"Some coins in the bar could not be read."}},
        // A free slot held nothing to lose.
        {"(slot 3  0)", "", "slot 4 of the bar is missing", {}},
        {"(slot 3  0)", "(slot 3)", "slot 4 of the bar has no count", {}},
        {"(slot 3 4)",
         "(slot 4 4)",
         "a tool's slot does not exist; the scrying orb is missing",
         {"The scrying orb could not be read."}},
        {"(slot 3 4)",
         "(slot 3 4)(slot 3 1)",
         "the scrying orb is listed twice",
         {"The scrying orb could not be read."}},
        {"(slot 3 4)", "", "the scrying orb is missing", {"The scrying orb could not be read."}},
        {"(slot 3 4)",
         "(slot 3)",
         "the scrying orb has no count",
         {"The scrying orb could not be read."}},
        {"(energy\r\n", "stray (energy\r\n", "a word stands outside its lists", {}},
        {"16838", "x16838", "its first line is not a number", {}},
        {"(inventoryBack",
         "(inventoryBak",
         "an entry holds more than it should; the bar's copy for the save game is missing",
         {"1 mark of progress could not be read."}},
        {"(energy\r\n", "(energy\r\n1\r\n )(energy\r\n", "the energy count is written twice", {}},
        {"(lastLevelId\r\n\"z1 swamp\"",
         "(lastLevelId\r\n",
         "the place you were last is missing",
         {"The place you were last could not be read."}},
        {"(mapPieces\r\n6\r\n )",
         "",
         "the map-piece count is missing",
         {"Your map pieces could not be read."}},
        {"(inventory\r\n",
         "(inventory\r\n(slot 0 acorn 3)(slot 1 acorn 2)(slot 1 0 0)",
         "slot 1 of the bar is listed twice; slot 2 of the bar is listed twice",
         {"5 acorns in the bar could not be read."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string bytes = replaced(c.from, c.to);
        Player::TakeKeptAsideNotices();
        std::filesystem::remove(Players("3.pla.damaged"));
        EXPECT_EQ(Read(bytes).GetFileCondition(), Player::FileCondition::KeptAside);
        EXPECT_EQ(PlayerBytes("3.pla.damaged"), bytes);
        const std::vector<std::string> notices = Player::TakeKeptAsideNotices();
        ASSERT_EQ(notices.size(), 1u);
        std::vector<std::string> lines;
        std::istringstream text(notices[0]);
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        ASSERT_GE(lines.size(), 3u) << notices[0];
        EXPECT_EQ(lines[0], std::string("The profile \"Cy\" was damaged: ") + c.wrong + ".");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 2), c.lost)
            << notices[0];
        EXPECT_TRUE(lines[lines.size() - 2].starts_with("The rest is kept: ")) << notices[0];
        EXPECT_EQ(lines.back(), "The damaged file is kept as 3.pla.damaged in the player folder: " +
                                    playerFolder);
    }
}

// The bar's things are named as their tips name them, without the article, in the plural
// where there are more than one.
TEST_F(ProfileReadTest, TheBarsThingsAreCountedByTheNamesTheirTipsShow) {
    WriteData("strings-utf8.txt", "(str.acorn \"An acorn\")\n"
                                  "(str.crystal_shard \"A shard of crystal\")\n"
                                  "(str.library_book \"A book of the hermit's library\")\n"
                                  "(str.box \"A box\")\n(str.berry \"A red berry\")\n"
                                  "(str.amulet \"The guardian's amulet\")\n");
    StringTable::Load();
    const std::pair<std::pair<const char*, int32_t>, const char*> cases[] = {
        {{"acorn", 1}, "1 acorn"},
        {{"acorn2", 2}, "2 acorns"},
        {{"acorn", -1}, "some acorns"},
        {{"crystal_shard", 3}, "3 shards of crystal"},
        {{"library_book1", 2}, "2 books of the hermit's library"},
        {{"box", 2}, "2 boxes"},
        {{"berry", 4}, "4 red berries"},
        {{"amulet", 1}, "1 guardian's amulet"},
        // A kind the table does not name is named by its own words.
        {{"old_key", 2}, "2 old keys"},
        {{"gear-small", 1}, "1 gear small"},
    };
    for (const auto& [thing, words] : cases) {
        EXPECT_EQ(CountedThings(thing.first, thing.second), words) << thing.first;
    }
    StringTable::Clear();
    EXPECT_EQ(Counted(1, "map piece", "map pieces"), "1 map piece");
    EXPECT_EQ(Counted(0, "map piece", "map pieces"), "0 map pieces");
}

// The record of the thing on the cursor puts it there only when the profile counts it taken and
// the bar does not hold it (nor, for a kind that stacks, all the things of its kind taken), and a
// damaged or hostile record costs its own line and no more.
TEST_F(ProfileReadTest, TheHeldRecordHoldsOnlyATakenThingAndCostsNoMoreThanItsLine) {
    const std::string full = FullProfile();
    const std::string after = "(z1-swamp:door_killed 1)\r\n";
    const std::size_t at = full.find(after);
    ASSERT_NE(at, std::string::npos);
    struct Case {
        const char* record; // written after the last flag's line
        const char* held;
        std::size_t flags;
    };
    const Case cases[] = {
        {"(itemspr:door 1)\r\n", "door", 2},
        {"(itemspr:door 1)", "door", 2}, // the bar's list on the same line
        {"(\"itemspr:door\" 1)\r\n", "door", 2},
        // Not taken: it lies on the ground.
        {"(itemspr:acorn 1)\r\n", "", 2},
        // Taken, but in the bar.
        {"(z1:key_killed 1)\r\n(itemspr:key 1)\r\n", "", 3},
        // One of a stack taken off the bar: the stack of two coins bears the cursor's name, and
        // three coins are taken.
        {"(z1:coin1_killed 1)\r\n(z1:coin2_killed 1)\r\n(z1:coin3_killed 1)\r\n"
         "(itemspr:coin2 1)\r\n",
         "coin2", 5},
        // With two coins taken, both in the bar, a third on the cursor would be one too many.
        {"(z1:coin1_killed 1)\r\n(z1:coin2_killed 1)\r\n(itemspr:coin2 1)\r\n", "", 4},
        // Any value but 1 holds nothing.
        {"(itemspr:door -5)\r\n", "", 2},
        {"(itemspr:door 2)\r\n", "", 2},
        {"(itemspr:door 0)\r\n", "", 2},
        {"(itemspr:door)\r\n", "", 2},
        {"(itemspr:door 1 1)\r\n", "", 2},
        // Cut short or hostile: the line alone is lost.
        {"(itemspr:door 1\r\n", "", 2},
        {"(itemspr:door\r\n", "", 2},
        {"(itemspr:a/b 1)\r\n", "", 2},
        {"(\"itemspr:..\\key\" 1)\r\n", "", 2},
        {"(itemspr: 1)\r\n", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        std::string bytes = full;
        bytes.insert(at + after.size(), c.record);
        const Player player = Read(bytes);
        EXPECT_EQ(player.GetFileCondition(), Player::FileCondition::Whole);
        EXPECT_FALSE(PlayerFileExists("3.pla.damaged"));
        EXPECT_EQ(player.GetHeldItem(), c.held);
        EXPECT_EQ(player.Flags().size(), c.flags);
        EXPECT_EQ(player.GetInventorySlot(2), (InventorySlot{"coin2", 2}));
        EXPECT_EQ(player.GetInventorySlot(5), (InventorySlot{"key", 1}));
        EXPECT_EQ(player.GetMapPieces(), 6);
        EXPECT_EQ(player.GetLastLevelId(), "z1 swamp");
    }
}

// The held record is written among the flags in their key order, and reads back so.
TEST_F(ProfileReadTest, TheHeldRecordIsWrittenInTheFlagsKeyOrder) {
    const std::string full = FullProfile();
    std::string bytes = full;
    bytes.insert(bytes.find("(inventory"), "(itemspr:door 1)\r\n");
    Player player = Read(bytes);
    ASSERT_EQ(player.GetHeldItem(), "door");
    ASSERT_TRUE(player.Save());
    EXPECT_NE(PlayerBytes("3.pla").find("(itemspr:door 1)\r\n(\"z1 swamp:old door_killed\" 7)\r\n"
                                        "(z1-swamp:door_killed 1)\r\n(inventory"),
              std::string::npos)
        << PlayerBytes("3.pla");
    EXPECT_EQ(Read(PlayerBytes("3.pla")).GetHeldItem(), "door");
}

// A profile kept aside is told to the player once: the file kept aside and what was kept.
TEST_F(ProfileReadTest, AProfileKeptAsideIsToldWithTheFileAndWhatWasKept) {
    Player::TakeKeptAsideNotices();
    const std::string full = FullProfile();
    WritePlayerBytes("3.pla", full.substr(0, full.find("(slot 3  0)")));
    Player::LoadNames();
    const std::vector<std::string> notices = Player::TakeKeptAsideNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("\"Cy\""), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("3.pla.damaged in the player folder: " + playerFolder),
              std::string::npos)
        << notices[0];
    EXPECT_NE(notices[0].find("The rest is kept: 2 marks of progress, 2 things in the bar, 0 map "
                              "pieces and 0 points of energy."),
              std::string::npos)
        << notices[0];
    // Read again, the file already kept aside is not told again.
    Player::LoadNames();
    EXPECT_TRUE(Player::TakeKeptAsideNotices().empty());
}

TEST_F(ProfileReadTest, ADamagedProfileKeepsWhatItCouldReadAndIsSavedWholeAgain) {
    const std::string full = FullProfile();
    const std::string cut = full.substr(0, full.find("(slot 3  0)"));
    WritePlayerBytes("3.pla", cut);
    LogCapture log;
    ASSERT_TRUE(Player::SelectProfile(3));
    EXPECT_NE(log.Text().find("Damaged profile 3.pla: inventory slot 3 is missing"),
              std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("kept as"), std::string::npos);
    EXPECT_EQ(CurrentPlayer->GetName(), "Cy");
    EXPECT_EQ(CurrentPlayer->Flags().size(), 2u);
    EXPECT_EQ(CurrentPlayer->GetInventorySlot(2), (InventorySlot{"coin2", 2}));

    CurrentPlayer->SetFlag("z1", "next", 1);
    EXPECT_EQ(CurrentPlayer->GetFileCondition(), Player::FileCondition::Whole);
    EXPECT_EQ(PlayerBytes("3.pla.damaged"), cut);
    Player read;
    read.Load(3, false);
    EXPECT_EQ(read.GetFileCondition(), Player::FileCondition::Whole);
    EXPECT_EQ(read.Flags().size(), 3u);
}

TEST_F(ProfileReadTest, WithoutACopyADamagedProfileIsNeverSavedOverNorOfferedAsFree) {
    const std::string full = FullProfile();
    const std::string cut = full.substr(0, 3); // even the name is lost
    WritePlayerBytes("3.pla", cut);
    // The copy cannot be made where a folder of its name stands.
    std::filesystem::create_directory(Players("3.pla.damaged"));
    ResetWorldGlobals();
    InstallHooks();
    Player::LoadNames();
    Player& profile = PlayerProfiles[3];
    EXPECT_EQ(profile.GetFileCondition(), Player::FileCondition::Untouchable);

    EXPECT_FALSE(profile.Save());
    EXPECT_FALSE(Player::CreateProfile(3, "New"));
    EXPECT_EQ(CurrentPlayer, nullptr);
    EXPECT_FALSE(Player::SelectProfile(3));
    CurrentPlayer->SetFlag("z1", "x", 1);
    EXPECT_EQ(PlayerBytes("3.pla"), cut);

    // Once the copy can be made, the slot is the player's again.
    std::filesystem::remove(Players("3.pla.damaged"));
    EXPECT_TRUE(Player::CreateProfile(3, "New"));
    EXPECT_EQ(PlayerBytes("3.pla.damaged"), cut);
    EXPECT_NE(PlayerBytes("3.pla").find("New"), std::string::npos);
}

TEST_F(ProfileReadTest, AnUnreadableProfileIsNeverSavedOver) {
    std::filesystem::create_directory(Players("3.pla"));
    Player player;
    EXPECT_FALSE(player.Load(3, true));
    EXPECT_EQ(player.GetFileCondition(), Player::FileCondition::Untouchable);
    EXPECT_FALSE(player.Save());
    EXPECT_TRUE(std::filesystem::is_directory(Players("3.pla")));
}

TEST_F(ProfileReadTest, ProfilesAreReadInThePlayerFolderAlone) {
    // A profile among the data or in the current folder is no player's.
    const std::string bytes = FullProfile();
    std::filesystem::remove(Players("3.pla"));
    WriteData("3.pla", bytes);
    WriteData("players/3.pla", bytes);
    folder.Write("3.pla", bytes);
    Player player;
    EXPECT_FALSE(player.Load(3, false));
    EXPECT_EQ(player.GetName(), "");
}

} // namespace
