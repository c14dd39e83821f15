#pragma once

// What the random player holds each run of the program to, from the records the run writes as
// it goes: every frame's state sound (ORVEX_SOUNDNESS); every player file written whole and the
// player's state it holds within what the demo gives (tests/game/SweepState.h: no thing held
// more often than taken, none on the cursor that is not taken, the map pieces and the energy
// what the flags count), no temporary left between two steps; and an end that is the program's
// own: no signal, no sanitizer report, no fatal error.

#include "tests/game/ProgramRun.h"
#include "tests/game/SweepState.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct Finding {
    Finding() = default;
    Finding(std::string kind, std::string detail, int pass, std::string screen = "")
        : kind(std::move(kind)), detail(std::move(detail)), pass(pass), screen(std::move(screen)) {}

    // "unsound", "files", "count", "crash", "sanitizer", "error", "hang" or "way out".
    std::string kind;
    std::string detail;
    int pass = 0;
    // For a way out: the screen still on top at the pass.
    std::string screen;

    // What another run must show to show the same: the kind and the detail with its numbers
    // left out.
    std::string Key() const;
};

// What the demo lays out and what the program gives beyond it (read once, then shared).
struct DemoBounds {
    DemoFacts facts;
    std::map<std::string, int> given;
};
// The demo's data and the player files every kept stage ends with; throws as ReadDemoFacts.
DemoBounds ReadDemoBounds();

// The records of one run of the program, read as they grow.
class RunRecords {
public:
    // The records go into the folder; the player files start as the save folder holds them.
    RunRecords(const std::string& folder, const std::string& saveFolder, const DemoBounds& bounds);

    // Names the records in the run's environment.
    void AddTo(ProgramRun& run) const;
    // What the records tell since the last look: the faults of the frames, and each player file
    // whose write has ended, held to the invariants as the files stood after it. Writes after
    // lastPass are left for later (none, for the passes of a whole run).
    std::vector<Finding> Look(int lastPass = 1 << 30);
    // The temporaries in the save folder, looked at between two steps, when none is written.
    std::vector<Finding> Temporaries(int pass) const;
    // How the program ended: with its status (-1 for a signal or a kill), its standard error, at
    // the pass.
    std::vector<Finding> End(int status, int pass, const std::string& errorOutput) const;

private:
    std::string folder;
    std::string saveFolder;
    std::string shadow; // the player files as they stood after the last write looked at
    const DemoBounds& bounds;
    std::size_t soundnessRead = 0;
    std::size_t writesRead = 0;
};

// The folder of the player files under a profile folder (XDG_DATA_HOME).
std::string SaveFolderOf(const std::string& profile);
// Copies a folder of player files (a profile folder) into another, made when missing; nothing
// from an empty path or a folder that does not exist.
void CopyPlayerFiles(const std::string& from, const std::string& to);
