#pragma once

// The write sweep's runs of the real program: a stage played uninterrupted, and played killed at
// one step of one of its writes, then started again and Continued, and the rest of the stage
// played on from there (tests/game/RestOfStage.h).

#include "tests/game/SweepState.h"
#include "tests/game/WholeStages.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The second start: Play, Continue, then the window closed and its question answered.
constexpr int kContinueEndPass = 900;
// The stages click Continue at this pass, and its scene load writes the save game at the next.
constexpr int kContinueClick = 260;
constexpr int kContinueSceneLoad = 262;

// A mini-game of the uninterrupted run: the pass of its load and the random generator's state
// then, and the pass at which it was let go (-1: never).
struct MiniGame {
    int load = 0;
    uint32_t state = 0;
    int end = -1;
};

struct Write {
    int number = 0;
    int pass = 0;
    std::string file;
    std::string location; // a save game's, in the uninterrupted run: the level it names
};

struct Kill {
    const Stage* stage = nullptr;
    const std::vector<Write>* writes = nullptr; // the uninterrupted run's
    const std::vector<MiniGame>* miniGames = nullptr;
    const PlayerState* uninterruptedEnd = nullptr;
    Write write;
    std::string step;
    bool finish = false;
    // What its runs left.
    std::vector<std::string> failures;    // runs that went wrong
    std::optional<PlayerState> killed;    // the files as the kill left them
    std::optional<PlayerState> continued; // after the next start's Continue
    std::optional<PlayerState> end;       // after the rest of the stage
    bool endReached = false;              // the rest went back to the main menu, as the stage does
    bool run = false;                     // false: the sweep was stopped before it
    // A kill before a write leaves the files of the kill after the write before it, which is its
    // twin: the files the killed run left are held to the twin's byte for byte, and when they are
    // the same the next start and the rest, which go by nothing else, are the twin's.
    const Kill* twin = nullptr;
    bool shared = false;
    std::map<std::string, std::string> killedFiles; // an "after" kill's, by path
    int tries = 0;                                  // the runs of the rest of the stage
    // The CPU time of its runs (the killed one, the next start, the rest), exact with one job.
    double seconds[3] = {0.0, 0.0, 0.0};
};

struct StageRun {
    const Stage* stage = nullptr;
    std::vector<Write> writes;
    std::vector<MiniGame> miniGames;
    PlayerState end;
    bool ended = false;
    // Where its player files or sounds differ from what whole_game_tests keeps for the stage.
    std::vector<std::string> differences;
};

// The runs draw no pixels (ORVEX_NO_PIXELS) unless asked to: the sweep looks at files and sounds
// only.
void SetSweepRunsDrawPixels(bool draw);

// The stage played uninterrupted: its writes, its mini-games, its end.
StageRun RunWhole(const Stage& stage);
// The kill's runs: the stage killed at its write's step, the next start's Continue, and when the
// kill is to finish, the rest of the stage, tried from one start after another until its end is
// the uninterrupted run's.
void RunKill(Kill& kill);

// The player's state in a profile folder, read by one thread at a time.
PlayerState ReadProfileFolder(const std::string& profile);

// The CPU time of the ended children of the process so far; a run's own only with one job.
double ChildSeconds();

// The whole file; empty when it cannot be read.
std::string ReadAll(const std::string& path);

// The path of a session script.
std::string Sessions(const std::string& name);
