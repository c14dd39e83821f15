#pragma once

// The write sweep's report: what its runs left held to the invariants of the player files and to
// the uninterrupted runs' ends, each finding a line ("FOUND ..."), then the figures.

#include "tests/game/SweepReplay.h"
#include "tests/game/SweepState.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// What the figures tell of the sweep beside its runs.
struct SweepFigures {
    int jobs = 1;
    bool ci = false;
    bool finishAll = false;
    bool stopped = false;    // stopped by a signal: the kills not run are left out
    std::size_t planned = 0; // the kills planned
    std::chrono::steady_clock::time_point started;
};

// Lists the findings given, then those of the kills, and the figures; the sweep's exit status:
// 0 when nothing was found, 1 otherwise, 2 when it was stopped.
int ReportSweep(const std::vector<StageRun>& stages, const std::vector<Kill>& kills,
                std::vector<std::string> findings, const DemoFacts& facts,
                const SweepFigures& figures);

// The player files each stage keeps for its end, the uninterrupted run's, held to the invariants
// without a run, and changed by a gift to show that the energy's is exact: each is read from a
// copy, as a reader sets a damaged file aside.
std::vector<std::string> KeptEndFindings(const DemoFacts& facts);
