/*
 * Tests the player profile slots through the WorldTest fixture: creating a profile, loading every
 * slot's name with the remembered last player, selecting only named profiles, reading last.pla,
 * and deleting a profile with its save games. Each test prepares files in the player folder with
 * MakeProfile or WritePlayerBytes. Several then reset the world globals, so Player has to read its
 * state back from disk. Checks cover the globals (CurrentPlayer, CurrentPlayerIndex,
 * LastPlayerIndex) and the bytes or file names left in the folder. Slots 0 to 4 are valid, and -1,
 * 5 and 1000 serve as outside values.
 */
#include "engine/Random.h"
#include "tests/world/WorldFixture.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ProfilesTest = WorldTest;

TEST_F(ProfilesTest, CreatingAProfileMakesItCurrentAndRemembersIt) {
    // Seeding fixes the random id that CreateProfile draws, so 16838 is what this seed yields, and
    // it is also the first line of 2.pla.
    SeedRandom(1);
    ASSERT_TRUE(Player::CreateProfile(2, "Ann"));
    EXPECT_EQ(CurrentPlayer, &PlayerProfiles[2]);
    EXPECT_EQ(CurrentPlayerIndex, 2);
    EXPECT_EQ(CurrentPlayer->GetRandomId(), 16838);
    // last.pla holds only the slot number, with no line end.
    EXPECT_EQ(PlayerBytes("last.pla"), "2");
    // The profile file begins with the random id and then the name, each ended by CRLF; 7 + 5 = 12
    // bytes are pinned here.
    EXPECT_EQ(PlayerBytes("2.pla").substr(0, 12), "16838\r\nAnn\r\n");
}

TEST_F(ProfilesTest, CreatingOverAnExistingProfileKeepsItsProgressUnderTheNewName) {
    // The flag set under the old name must survive, because creating over an occupied slot renames
    // the profile instead of starting it blank.
    MakeProfile(1, "Old").SetFlag("z1", "a", 3);
    ASSERT_TRUE(Player::CreateProfile(1, "New"));
    EXPECT_EQ(CurrentPlayer->GetName(), "New");
    EXPECT_EQ(CurrentPlayer->GetFlag("z1:a"), 3);
}

TEST_F(ProfilesTest, NamesAreLoadedForEverySlotWithTheLastPlayer) {
    MakeProfile(0, "Ann");
    MakeProfile(3, "Dee");
    // Clearing the globals forces LoadNames to read the names and the last player from the files;
    // the later MakeProfile(3) leaves 3 as the last player.
    ResetWorldGlobals();
    Player::LoadNames();
    const std::vector<std::string> names = {Player::GetProfileName(0), Player::GetProfileName(1),
                                            Player::GetProfileName(2), Player::GetProfileName(3),
                                            Player::GetProfileName(4)};
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "", "", "Dee", ""}));
    EXPECT_EQ(Player::GetLastPlayerIndex(), 3);
    // Indexes outside 0 to 4 yield an empty name rather than an error.
    EXPECT_EQ(Player::GetProfileName(5), "");
    EXPECT_EQ(Player::GetProfileName(-1), "");
}

TEST_F(ProfilesTest, OnlyAProfileWithANameCanBeSelected) {
    MakeProfile(0, "Ann");
    const std::string freeSlots =
        "(slot 0  0)(slot 1  0)(slot 2  0)(slot 3  0)(slot 4  0)(slot 5  0)(slot 6  0)(slot 7  0)";
    // Slot 1 gets a complete profile whose name line is empty, so the file exists but the profile
    // must not be selectable.
    WritePlayerBytes("1.pla", OnDisk("7\n\n0\n0\n1\n1\n(inventory\n" + freeSlots +
                                     "\n )(inventoryBack\n" + freeSlots +
                                     "\n )(permanentSlots\n(slot 0 0)(slot 1 0)(slot 2 0)(slot 3 0)"
                                     "\n )(mapPieces\n0\n )(energy\n0\n )"
                                     "(actWorld\n0\n )(lastLevelId\nunknown\n )"));
    ResetWorldGlobals();
    EXPECT_TRUE(Player::SelectProfile(0));
    EXPECT_EQ(CurrentPlayerIndex, 0);
    EXPECT_FALSE(Player::SelectProfile(1)); // a file with an empty name
    EXPECT_FALSE(Player::SelectProfile(2)); // no file
    EXPECT_EQ(CurrentPlayerIndex, 0);
    // The failed selections leave last.pla pointing at slot 0.
    EXPECT_EQ(PlayerBytes("last.pla"), "0");
    for (const int outside : {-1, 5, 1000}) {
        EXPECT_FALSE(Player::SelectProfile(outside));
        EXPECT_FALSE(Player::CreateProfile(outside, "X"));
    }
    // Neither the refused selections nor the out-of-range creations wrote any file.
    EXPECT_EQ(PlayerFolder(), (std::vector<std::string>{"0.pla", "1.pla", "last.pla"}));
}

TEST_F(ProfilesTest, LastPlaNamesAProfileSlotOrNone) {
    // Leading spaces and CRLF are skipped and trailing text after the number is ignored. Values
    // outside 0 to 4, non-numbers, empty text and numbers too large for an int all give -1.
    const std::pair<std::string, int> cases[] = {
        {"3", 3},  {" 4\r\n", 4}, {"0", 0},      {"5", -1},           {"-1", -1},
        {"x", -1}, {"", -1},      {"2 junk", 2}, {"99999999999", -1},
    };
    for (const auto& [bytes, index] : cases) {
        WritePlayerBytes("last.pla", bytes);
        LoadLastPlayer();
        EXPECT_EQ(LastPlayerIndex, index) << bytes;
    }
    // With no last.pla at all, the earlier value 2 is not kept and the index falls back to -1.
    std::filesystem::remove(Players("last.pla"));
    LastPlayerIndex = 2;
    LoadLastPlayer();
    EXPECT_EQ(LastPlayerIndex, -1);
}

TEST_F(ProfilesTest, DeletingAProfileRemovesItsSaveGamesAndThenItsFile) {
    MakeProfile(0, "Ann");
    MakeProfile(1, "Bo").SetFlag("z1", "a", 1);
    for (const char* name : {"1.sav", "1_quick.sav", "0.sav"}) {
        WritePlayerBytes(name, "save");
    }
    // Slot 1's save games and profile file go, along with its in-memory flags, and no profile
    // stays current; slot 0's files and last.pla remain.
    Player::DeleteProfile(1);
    EXPECT_EQ(PlayerFolder(), (std::vector<std::string>{"0.pla", "0.sav", "last.pla"}));
    EXPECT_EQ(CurrentPlayer, nullptr);
    EXPECT_EQ(CurrentPlayerIndex, -1);
    EXPECT_EQ(Player::GetProfileName(1), "");
    EXPECT_EQ(Player::GetProfileName(0), "Ann");
    EXPECT_TRUE(PlayerProfiles[1].Flags().empty());
}

TEST_F(ProfilesTest, AProfileWhoseSaveGamesCannotGoStays) {
    MakeProfile(1, "Bo");
    // A directory under the quick save's name cannot be removed as a file, so deleting the save
    // games fails part way.
    std::filesystem::create_directory(Players("1_quick.sav")); // cannot be deleted as a file
    WritePlayerBytes("1.sav", "save");
    Player::DeleteProfile(1);
    // 1.sav is already gone, but the profile file and its name stay because not every save game
    // could be removed; CurrentPlayer is still cleared.
    EXPECT_TRUE(PlayerFileExists("1.pla"));
    EXPECT_FALSE(PlayerFileExists("1.sav"));
    EXPECT_EQ(Player::GetProfileName(1), "Bo");
    EXPECT_EQ(CurrentPlayer, nullptr);
}

TEST_F(ProfilesTest, DeletingAFreeOrForeignSlotDoesNoHarm) {
    MakeProfile(0, "Ann");
    // Slot 3 has no file, and -1 and 5 are outside the slots; none of these calls touches slot 0.
    Player::DeleteProfile(3);
    Player::DeleteProfile(-1);
    Player::DeleteProfile(5);
    EXPECT_EQ(Player::GetProfileName(0), "Ann");
    EXPECT_TRUE(PlayerFileExists("0.pla"));
}

} // namespace
