#pragma once

// One run of the random player: the real program started from a kept stage's player files and
// driven by seeded random input (RandomInput.h) for a number of passes, over as many sittings as
// the player's quits make (a quit and its Yes is followed by a new start, Play and Continue),
// each held to its checks (PlayChecks.h) at every turn, and tried for a way back to the location
// now and then. A finding is its seed, its sitting and its pass: the run is played again exactly
// by the same seed, and a sitting's input is an ordinary session script, which can be cut down to
// the few actions that still show the finding.

#include "tests/game/PlayChecks.h"
#include "tests/game/RandomInput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Where a run starts.
struct PlayStart {
    std::string name;      // the stage's
    std::string profile;   // the profile folder it starts with; "" for none
    std::string keptStage; // the kept stage whose player files those are; "" for others
    // The first sitting's start and each later one's, as script lines, and the pass after which
    // the player's own input begins: past the splash, Play and Continue (or the name prompt).
    std::vector<std::string> firstPrelude;
    std::vector<std::string> laterPrelude;
    int playFrom = 2;
};
// The start of a kept stage (tests/game/whole/), its prelude its script's own start.
PlayStart StartOfStage(const std::string& stage);

struct PlayOptions {
    int passes = 3000;
    // Wall time a turn may take before the pass is taken as one that does not end.
    double hangSeconds = 300.0;
    std::string program;    // the program to run; empty: the build's orvexgame
    std::string gameFolder; // its current folder; empty: the build's demo game folder
    bool trace = false;     // keeps each turn in Play::trace
    // Once set, a cut starts no more runs and keeps what it has (Ctrl-C).
    const std::atomic<bool>* stop = nullptr;
};

// An action as it was sent, at its pass.
struct SentAction {
    int pass = 0;
    Action action;
    bool prelude = false; // the sitting's start
    bool wayOut = false;  // an attempt to leave for the location
};

struct Sitting {
    std::string startFiles; // a copy of the profile folder as the sitting started
    std::string messageBox; // how every message box is answered: "yes" or "no"
    std::vector<SentAction> actions;
    int endPass = 0;  // the pass at which it quits unless the player quit first
    int lastPass = 0; // the last turn's pass
};

struct Play {
    PlayStart start;
    uint32_t seed = 0;
    std::vector<Sitting> sittings;
    std::optional<Finding> finding;
    int findingSitting = -1;
    // Its figures.
    int passes = 0;
    int turns = 0;
    int wayOuts = 0;                 // attempts to leave for the location that got there
    std::map<std::string, int> tops; // the screens seen on top, by turns
    // Each turn's pass, what was on top and held, and what the player did (with PlayOptions's
    // trace).
    std::vector<std::string> trace;
};

// Plays the run in the folder, which keeps each sitting's start files.
Play PlayRun(const PlayStart& start, uint32_t seed, const PlayOptions& options,
             const DemoBounds& bounds, const std::string& folder);

// A sitting's actions as an input script, in the order sent.
std::string ScriptOf(const std::vector<SentAction>& actions);

// What a run of the actions as a script shows, from the sitting's start files to endPass: its
// findings, and the screen on top at statePass.
struct Replayed {
    std::vector<Finding> findings;
    std::string top;
};
Replayed Replay(const Play& play, const Sitting& sitting, const std::vector<SentAction>& actions,
                int endPass, int statePass, const PlayOptions& options, const DemoBounds& bounds);

// Whether a run of the actions as a script, from the sitting's start files, shows the finding
// again (its key, at its pass or before; for a way out the same screen still on top).
bool ShowsAgain(const Play& play, const std::vector<SentAction>& actions, const Finding& finding,
                const PlayOptions& options, const DemoBounds& bounds);

// Cuts the finding's sitting's input down to actions that still show it: delta debugging over
// the player's own actions (the prelude kept, and the attempts to leave for a way out), each
// round's tries run side by side on the jobs. The actions kept, and the runs it took; stopped
// (PlayOptions::stop), the actions of its last step that still showed it.
std::vector<SentAction> CutDown(const Play& play, const PlayOptions& options,
                                const DemoBounds& bounds, int jobs, int& runs);
