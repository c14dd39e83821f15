#pragma once

// The demo's story as its level files tell it, for the data tests: what each location gives and
// what each of its uses takes, the mini-games it opens with the flag each one's win sets, and the
// ways between locations with the flags each way needs. Read through the file layer, with the
// game's classes registered (the demo data test's fixture).

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Level;

// A level made as the game makes one, with the systems that scene objects use and the level does
// not make yet.
void PrepareLevel(Level& level);

// The locations in the walkthrough's order: forward from the clearing to the cave, then by the
// map to the hermitage and into its room.
extern const std::vector<std::string> kWalkthroughOrder;

// A thing a location gives into the bar, once its flags ("location:flag") are all set and, when
// it wants the wand, once the wand is the player's.
struct StoryGiven {
    std::string item;
    std::vector<std::string> flags;
    bool wantsWand = false;
};

// A use of things in a location: a container, a quest, a thing with its activator, a mini-game
// with its slots and key holes.
struct StoryUse {
    std::string what;
    std::vector<std::string> takes; // kinds, all held to use it; all of them taken
    std::vector<std::string> sets;  // flags
    std::vector<std::string> gives; // items the program hands out for it
    bool handsWand = false;
    bool automatic = false; // a quest: it acts as soon as it can
};

// A mini-game a location or map opens, and the flag ("location:flag") its win sets.
struct StoryGame {
    std::string scene;
    std::string winFlag;
};

// A location or a world map.
struct StoryPlace {
    std::string name; // the scope of its flags
    std::string type;
    std::vector<StoryGiven> given;
    std::vector<StoryUse> uses;
    std::vector<StoryGame> games;
};

// A way from one place to another (files of "levels/"), and the flags it needs.
struct StoryWay {
    std::string from;
    std::string to;
    std::vector<std::string> needs;
    std::string what;
};

// A thing that ends the story (the credits follow its click), and the flags it needs.
struct StoryEnd {
    std::string place;
    std::vector<std::string> needs;
    std::string what;
};

struct DemoStory {
    std::map<std::string, StoryPlace> places; // by file
    std::vector<StoryWay> ways;
    std::set<std::string> starts; // where a game can begin: a new game, the menu's choices
    std::vector<StoryEnd> ends;
    // A thing's enabled flag is set only once its condition held: the flags it implies.
    std::map<std::string, std::vector<std::string>> implies;
};

// The story of the level files and menu screens named. Throws on a file the game cannot read.
DemoStory ReadDemoStory(const std::vector<std::string>& levelFiles,
                        const std::vector<std::string>& menuFiles);

// The flags every way into each place holds, whatever way and order a player takes (flags once
// set stay set); none for a place that no way reaches.
std::map<std::string, std::optional<std::set<std::string>>>
FlagsHeldOnArrival(const DemoStory& story);

// The flags every way to the credits holds; none when no way reaches them.
std::optional<std::set<std::string>> FlagsHeldAtTheCredits(const DemoStory& story);

// The bar of a player who follows the walkthrough's order of locations, taking in each one
// everything in reach before using anything, and using things in every order.
struct GreedyBar {
    std::size_t mostHeld = 0;
    std::string fullest; // where the bar held most
    std::set<std::string> kindsGiven;
    std::vector<std::string> neverUsed;          // uses no order reaches
    std::vector<std::string> neverReached;       // things no order reaches
    std::map<std::string, std::string> leftHeld; // kind: where it was taken
};
GreedyBar PlayTakingEverythingFirst(const DemoStory& story);
