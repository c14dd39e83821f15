#pragma once

// What the write sweep holds a run's player files to: the things of the demo as its level files
// place them, the player's state as the game's own readers take it from the files, the
// invariants that bind the two, and how a stage's end differs from the end of its uninterrupted
// run.

#include <map>
#include <string>
#include <vector>

// A thing the demo lays out to be picked up: a hidden object or a map piece of a location.
struct DemoThing {
    // The location's name, the scope of its flags; a mini-game's things are in the scope of the
    // location that opens it.
    std::string scope;
    std::string name;  // its visName, the item it becomes
    std::string kind;  // the item's base name, as the bar stacks it
    bool mapPiece = false;

    // The flag its pick-up sets.
    std::string TakenFlag() const { return scope + ":" + name + "_killed"; }
};

// An invisible quest of a location that waits for a list of things ("objects") and, done, sets
// its own taken flag: it waits for the location's objects to be gone (collect), or for the items
// in the inventory (the others).
struct DemoQuest {
    std::string scope;
    std::string name;
    std::vector<std::string> objects;
    bool collect = false;

    std::string DoneFlag() const { return scope + ":" + name + "_killed"; }
};

// A dialogue's trade: every thing of a kind held, the errand's count of them, for one energy and
// another thing.
struct DemoTrade {
    std::string taken; // the kind it takes
    std::string given; // the thing it gives
};

// A flag that records gifts of energy, written in the same write as they are: set, it records
// `each` of them (a game whose win gives two); a counter's value is the number it records.
struct EnergyRecord {
    std::string flag;
    int each = 1;
    bool counter = false;
};

// What the level files of the data folder lay out ("levels/*.txt", their object classes from
// "scripts/objects.txt"): every thing to pick up, the flags that tell a map game won (each lays
// the pieces on the map), and what gives energy (with the screens that post events). Throws
// std::runtime_error naming a file it cannot read.
struct DemoFacts {
    std::vector<DemoThing> things;
    std::vector<std::string> mapGameWins;
    std::vector<DemoQuest> quests;
    // Every gift of energy the data can give that a flag records.
    std::vector<EnergyRecord> energy;
    // The trades the data's dialogues offer. A trade leaves no flag; it takes every thing of its
    // kind held, so the things taken and no longer held bound the trades made.
    std::vector<DemoTrade> trades;
    // The gifts of energy that leave nothing to count them by (an event that only gives energy,
    // posted by a screen of the data; a wall of screens without its final flag), named: while
    // there is one, the energy has no upper bound.
    std::vector<std::string> unrecorded;
    // Whether some level can start the next act, which takes the energy back to 0.
    bool nextAct = false;
};
DemoFacts ReadDemoFacts(const std::string& dataFolder);

// The player's state as the profile and the save game of slot 0 hold it.
struct PlayerState {
    std::vector<std::string> problems; // a file not whole, a temporary left over
    std::map<std::string, int> flags;  // set ones only (not 0)
    std::map<std::string, int> held;   // by kind: the bar and the cursor
    std::string pointer;               // the cursor's item, "" for none
    int mapPieces = 0;
    int energy = 0;
    int act = 0;
    bool profile = false;  // the profile file exists
    std::string location;  // the level the save game names, "" for none
};

// Reads the player-file folder with the game's readers. Not to be called from two threads at
// once: the readers use the game's globals.
PlayerState ReadPlayerState(const std::string& saveFolder);

// The level the save game in a file names; "" when the file is missing or not whole. Not to be
// called from two threads at once, as ReadPlayerState.
std::string SaveGameLocation(const std::string& path);

// The invariants a state breaks, each a line; none when it holds them all:
// - every player file reads back whole and no temporary is left;
// - the thing on the cursor is taken and in no slot of the bar;
// - no kind is held more often than the things of it taken and the trades allowed give it,
//   beyond what the uninterrupted run ever held more (what the program gives, not picked up);
// - the map-piece count is the number of pieces taken, less those laid on the map.
// - a quest is done only with its steps done: the objects it waits for gone, or the items it
//   waits for taken (an item no level lays out, which the program gives, cannot be told);
// - the energy is what the flags that record its gifts count, as nothing spends energy within an
//   act (only where no level starts another act), with up to one more for each trade the things
//   of its kind taken and no longer held allow.
std::vector<std::string> BrokenInvariants(const PlayerState& state, const DemoFacts& facts,
                                          const std::map<std::string, int>& givenAtMost);

// Where the energy invariant fails to tell a state one gift off: one energy less must be found
// lost and one more doubled, and each trade's energy and thing, made with its things all taken
// and none held, must be allowed but no more. Each miss a line; none for a state whose act it
// cannot tell.
std::vector<std::string> EnergyRuleMisses(const PlayerState& state, const DemoFacts& facts,
                                          const std::map<std::string, int>& givenAtMost);

// What the uninterrupted run ever held of each kind beyond what it had taken of it.
void NoteGiven(const PlayerState& state, const DemoFacts& facts,
               std::map<std::string, int>& givenAtMost);

// How an end state differs from the uninterrupted run's: things, pieces and energy lost (fewer)
// and doubled (more), and flags that differ.
struct EndDifference {
    std::vector<std::string> lost;
    std::vector<std::string> doubled;
    std::vector<std::string> flags;
    bool Same() const { return lost.empty() && doubled.empty() && flags.empty(); }
};
EndDifference CompareEnds(const PlayerState& expected, const PlayerState& got);
