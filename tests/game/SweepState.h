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
// in the inventory (the others); a quest that gives energy gives one as it is done, in the same
// write.
struct DemoQuest {
    std::string scope;
    std::string name;
    std::vector<std::string> objects;
    bool collect = false;
    bool givesEnergy = false;

    std::string DoneFlag() const { return scope + ":" + name + "_killed"; }
};

// What the level files of the data folder lay out ("levels/*.txt", their object classes from
// "scripts/objects.txt"): every thing to pick up, and the flags that tell a map game won (each
// lays the pieces on the map). Throws std::runtime_error naming a file it cannot read.
struct DemoFacts {
    std::vector<DemoThing> things;
    std::vector<std::string> mapGameWins;
    std::vector<DemoQuest> quests;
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
    bool profile = false; // the profile file exists
};

// Reads the player-file folder with the game's readers. Not to be called from two threads at
// once: the readers use the game's globals.
PlayerState ReadPlayerState(const std::string& saveFolder);

// The invariants a state breaks, each a line; none when it holds them all:
// - every player file reads back whole and no temporary is left;
// - the thing on the cursor is taken and in no slot of the bar;
// - no kind is held more often than the things of it taken, beyond what the uninterrupted run
//   ever held more (what the program gives, not picked up);
// - the map-piece count is the number of pieces taken, less those laid on the map.
// - a quest is done only with its steps done: the objects it waits for gone, or the items it
//   waits for taken (an item no level lays out, which the program gives, cannot be told);
// - the energy is at least what the quests done gave, as nothing spends energy within an act
//   (only where no level starts another act). The other gifts of energy (games won, machines
//   run) leave no flag that tells them apart from a win without one, so no upper bound is kept.
std::vector<std::string> BrokenInvariants(const PlayerState& state, const DemoFacts& facts,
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
