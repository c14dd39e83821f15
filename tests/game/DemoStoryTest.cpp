// The demo's story, read from its level files, played in every order: the inventory bar holds what
// a player can take, every way to the credits wins every game, and no way reaches a location
// before the story does what it puts before it.

#include "tests/game/DemoDataFixture.h"
#include "tests/game/DemoStoryModel.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using DemoStoryTest = DemoDataFixture;

// The bar as a player who follows the walkthrough's order of locations fills it, taking in each
// location everything that can be reached before using anything, and using things in every order:
// what each location gives and what each use takes are read from the level files and their
// mini-games. An item is reached once its location's flags are set (a chest opened, a wall
// broken) and, when it wants the wand, once the wand is the player's; a use takes every item of
// its kinds. The bar must never need more than its slots, and each kind given must be taken again.
TEST_F(DemoStoryTest, TheBarHoldsEverythingAPlayerCanTakeBeforeUsingAnything) {
    GreedyBar bar;
    ASSERT_NO_THROW(
        bar = PlayTakingEverythingFirst(ReadDemoStory(DataFilesEndingWith(".txt", "levels/"),
                                                      DataFilesEndingWith(".txt", "menus/"))));
    EXPECT_LE(bar.mostHeld, static_cast<std::size_t>(Player::kInventorySlots))
        << "fullest " << bar.fullest;
    EXPECT_GE(bar.mostHeld, 3u);
    for (const std::string& use : bar.neverUsed) {
        ADD_FAILURE() << use << " is never used";
    }
    for (const std::string& thing : bar.neverReached) {
        ADD_FAILURE() << thing << " is never reached";
    }
    for (const auto& [left, from] : bar.leftHeld) {
        ADD_FAILURE() << left << " (taken " << from << ") is never used";
    }
    EXPECT_GE(bar.kindsGiven.size(), 20u);
}

// The story is played in its order: no way to the credits skips a game. Whatever ways and order
// a player takes from wherever a game can begin (a new game, the menu's choice of locations),
// the flags that every way into the end's location holds (those its ways and the maps' places
// need, and what a place's enabled flag tells of its condition), with those the end itself
// needs, include the win of every mini-game of every location and map.
TEST_F(DemoStoryTest, EveryWayToTheCreditsWinsEveryGameOfTheStory) {
    DemoStory story;
    ASSERT_NO_THROW(story = ReadDemoStory(DataFilesEndingWith(".txt", "levels/"),
                                          DataFilesEndingWith(".txt", "menus/")));
    const auto arrival = FlagsHeldOnArrival(story);
    for (const auto& [file, place] : story.places) {
        EXPECT_TRUE(arrival.at(file).has_value()) << file << " is never reached";
    }
    const std::optional<std::set<std::string>> credits = FlagsHeldAtTheCredits(story);
    ASSERT_TRUE(credits.has_value()) << "no way leads to the credits";
    std::size_t games = 0;
    for (const auto& [file, place] : story.places) {
        for (const StoryGame& game : place.games) {
            ++games;
            EXPECT_TRUE(credits->contains(game.winFlag))
                << game.scene << " of " << file << " can be skipped: " << game.winFlag;
        }
    }
    // Every location's games were found: the chamber's five, the gate's two, the workshop's
    // three, the cave's three, the map's, the hermitage's chain and its room's.
    EXPECT_GE(games, 20u);
}

// The story's order of the locations, as the walkthrough tells it: what the story has done before
// a player enters each one (the games won, and the steps that open its way: the barrow's offering,
// the chamber's wall), and the games of earlier locations that may still wait, with the reason.
struct StoryOrderRow {
    std::string location;
    std::vector<std::string> before;
    std::vector<std::string> mayWait;
    std::string whyTheyMayWait;
};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<StoryOrderRow> StoryOrder() {
    const std::vector<std::string> offering = {"z1-barrow-out:barrow_offering_killed"};
    const std::vector<std::string> wall = {"z1-barrow-in:barrow_wall_done"};
    const std::vector<std::string> chamber = {
        "z1-barrow-in:barrow_stones_completed", "z1-barrow-in:steam_machine_completed",
        "z1-barrow-in:clock_door_completed", "z1-barrow-in:wheel_of_time_completed",
        "z1-barrow-in:lock_door_completed"};
    const std::vector<std::string> gate = {"z1-puzzlegate:minigame1_completed",
                                           "z1-puzzlegate:minigame2_completed"};
    const std::vector<std::string> workshop = {"z2-workshop:minigame1_completed",
                                               "z2-workshop:switchpuzzle_completed",
                                               "z2-workshop:maze_completed"};
    const std::vector<std::string> mapGame = {"map_metal:minigame4_completed"};
    const std::vector<std::string> cave = {"z2-crystal-cave:crystals_completed",
                                           "z2-crystal-cave:minigame2_completed",
                                           "z2-crystal-cave:minigame3_completed"};
    const std::vector<std::string> oldStone = {"z1-hermitage-out:hermitage_pipes_completed",
                                               "z1-hermitage-out:hermitage_tiles_completed"};
    const std::string hermitageWaits = "the hermitage opens only once they are all won";
    const std::vector<std::string> beforeTheHermitage =
        Joined({chamber, gate, workshop, cave, mapGame});
    return {
        {"levels/z1-wood-glyphstone.txt", {}, {}, ""},
        {"levels/z1-barrow-out.txt", {}, {}, ""},
        {"levels/z1-barrow-in.txt", offering, {}, ""},
        {"levels/z1-puzzlegate.txt", Joined({offering, wall}), chamber, hermitageWaits},
        {"levels/z2-workshop.txt", Joined({offering, wall, gate}), chamber, hermitageWaits},
        {"levels/z2-crystal-cave.txt", Joined({offering, wall, gate}),
         Joined({chamber, workshop, mapGame}), hermitageWaits},
        {"levels/z1-hermitage-out.txt", beforeTheHermitage, {}, ""},
        {"levels/z1-hermitage-in.txt", beforeTheHermitage, oldStone,
         "the lantern burns only once they are won"},
    };
}

// No way reaches a location before the story does what it puts before it. From wherever a game
// can begin, every way into each location (its ways drawn shut open only with their flags, the
// maps' places need theirs) holds the flags of its row; and each row names every game of the
// locations before it, as done before or as one that may wait.
TEST_F(DemoStoryTest, EveryWayIntoALocationFollowsTheStorysOrder) {
    DemoStory story;
    ASSERT_NO_THROW(story = ReadDemoStory(DataFilesEndingWith(".txt", "levels/"),
                                          DataFilesEndingWith(".txt", "menus/")));
    const auto arrival = FlagsHeldOnArrival(story);
    const std::vector<StoryOrderRow> order = StoryOrder();
    ASSERT_EQ(order.size(), kWalkthroughOrder.size());
    std::set<std::string> earlierGames;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const StoryOrderRow& row = order[i];
        SCOPED_TRACE(row.location);
        ASSERT_EQ(row.location, "levels/" + kWalkthroughOrder[i] + ".txt");
        ASSERT_TRUE(arrival.contains(row.location));
        const std::optional<std::set<std::string>>& held = arrival.at(row.location);
        ASSERT_TRUE(held.has_value()) << "no way reaches it";
        for (const std::string& flag : row.before) {
            EXPECT_TRUE(held->contains(flag)) << "a way reaches it before " << flag;
        }
        for (const std::string& game : earlierGames) {
            const bool named =
                std::find(row.before.begin(), row.before.end(), game) != row.before.end() ||
                std::find(row.mayWait.begin(), row.mayWait.end(), game) != row.mayWait.end();
            EXPECT_TRUE(named) << game << " comes earlier in the story but is not in the row";
        }
        EXPECT_EQ(row.mayWait.empty(), row.whyTheyMayWait.empty());
        for (const StoryGame& game : story.places.at(row.location).games) {
            earlierGames.insert(game.winFlag);
        }
    }
}

} // namespace
