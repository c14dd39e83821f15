/*
 * Turns the sweep's stage runs and kills into printed findings, counts and CPU figures, and
 * returns the exit status: 2 when the sweep was stopped, 1 when there are findings, 0 otherwise.
 * It first builds the given map, with NoteGiven, from the uninterrupted ends, the start files of
 * stages that follow another, and the states left by "after" kills. It then checks each kill's
 * state after Continue with BrokenInvariants, and each finished end against its stage's
 * uninterrupted end with CompareEnds. KeptEndFindings checks the kept ends on disk on their own.
 */
#include "tests/game/SweepReport.h"

#include "tests/support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// For example, "<stage> write 12 (0.sav at pass 262) after".
std::string Name(const Kill& kill) {
    return std::string(kill.stage->name) + " write " + std::to_string(kill.write.number) + " (" +
           kill.write.file + " at pass " + std::to_string(kill.write.pass) + ") " + kill.step;
}

} // namespace

int ReportSweep(const std::vector<StageRun>& stages, const std::vector<Kill>& kills,
                std::vector<std::string> findings, const DemoFacts& facts,
                const SweepFigures& figures) {
    // What the program gives beyond what is picked up, as the uninterrupted runs held it: their
    // ends and the files each write of theirs left.
    std::map<std::string, int> given;
    for (const StageRun& run : stages) {
        NoteGiven(run.end, facts, given);
        // And what the stages before it gave, as its start files hold it: a stage swept alone
        // has not run them.
        if (*run.stage->after != '\0') {
            NoteGiven(ReadProfileFolder(
                          (fs::path(ORVEX_TEST_WHOLE) / run.stage->after / "profile").string()),
                      facts, given);
        }
    }
    // The files an "after" kill left are what a completed write leaves, so what they hold counts
    // as given too.
    for (const Kill& kill : kills) {
        if (kill.killed && kill.step == std::string("after")) {
            NoteGiven(*kill.killed, facts, given);
        }
    }
    std::map<const Stage*, const StageRun*> runOf;
    for (const StageRun& run : stages) {
        runOf[run.stage] = &run;
    }
    int lost = 0;
    int doubled = 0;
    int other = 0; // kills with a finding that is neither a loss nor a doubling
    int shared = 0;
    int finishes = 0;
    int ends = 0;
    std::size_t writes = 0;
    for (const StageRun& run : stages) {
        writes += run.writes.size();
    }
    for (const Kill& kill : kills) {
        // Failures of the kill's runs are findings in their own right.
        std::vector<std::string> found = kill.failures;
        bool killLost = false;
        bool killDoubled = false;
        if (kill.continued) {
            for (const std::string& broken : BrokenInvariants(*kill.continued, facts, given)) {
                found.push_back("after Continue: " + broken);
                // A broken invariant is a loss or a doubling by its text's opening word. Others
                // count only as "other".
                killLost = killLost || broken.starts_with("lost");
                killDoubled = killDoubled || broken.starts_with("doubled");
            }
        }
        // Only kills that were played on and reached an end are compared with the uninterrupted
        // end, and only they count towards the finish totals.
        if (kill.finish && kill.end) {
            ++finishes;
            ends += kill.endReached ? 1 : 0;
            const EndDifference difference = CompareEnds(runOf[kill.stage]->end, *kill.end);
            for (const std::string& what : difference.lost) {
                found.push_back("at the end, lost: " + what);
            }
            for (const std::string& what : difference.doubled) {
                found.push_back("at the end, doubled: " + what);
            }
            for (const std::string& what : difference.flags) {
                found.push_back("at the end, the flag " + what);
            }
            if (!kill.endReached) {
                found.push_back("the rest of the stage did not find its way back to the menu");
            }
            killLost = killLost || !difference.lost.empty();
            killDoubled = killDoubled || !difference.doubled.empty();
        }
        lost += killLost ? 1 : 0;
        doubled += killDoubled ? 1 : 0;
        // Kills whose only findings are run failures, flag differences or a missed menu land here.
        other += !killLost && !killDoubled && !found.empty() ? 1 : 0;
        shared += kill.shared ? 1 : 0;
        for (const std::string& what : found) {
            findings.push_back(Name(kill) + ": " + what);
        }
    }
    for (const std::string& finding : findings) {
        std::cout << "FOUND " << finding << "\n";
    }
    // Per-kill CPU figures are printed only with one job, because only then does each run's
    // ChildSeconds difference belong to that run alone.
    if (figures.jobs == 1 && !kills.empty()) {
        double killed = 0.0;
        double next = 0.0;
        double rest = 0.0;
        for (const Kill& kill : kills) {
            killed += kill.seconds[0];
            next += kill.seconds[1];
            rest += kill.seconds[2];
        }
        int tries = 0;
        for (const Kill& kill : kills) {
            // A shared kill copied its twin's tries, so counting them again would count those runs
            // twice.
            tries += kill.shared ? 0 : kill.tries;
        }
        const double count = static_cast<double>(kills.size());
        std::printf("CPU seconds per kill: %.2f killed run, %.2f next start, %.2f rest "
                    "(%.2f per kill played on, %d runs of the rest), %.2f in all\n",
                    killed / count, next / count, rest / count,
                    finishes > 0 ? rest / finishes : 0.0, tries, (killed + next + rest) / count);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - figures.started).count();
    std::cout << "stages " << stages.size() << ", writes " << writes << ", kills " << kills.size()
              << " ("
              << (figures.ci          ? "the suite's part"
                  : figures.finishAll ? "every kill played on"
                                      : "the first of each kind played on")
              << "), lost " << lost << ", doubled " << doubled << ", other differences " << other
              << ", stage ends reached " << ends << " of " << finishes << " played on, findings "
              << findings.size() << ", wall time " << static_cast<int>(wall) << " s, CPU time "
              << static_cast<int>(ChildSeconds()) << " s\n";
    if (shared > 0) {
        std::cout << shared
                  << " kills before a write left the files of the kill after the write "
                     "before it and share its next start and rest\n";
    }
    // A stopped sweep returns 2 whatever was found.
    if (figures.stopped) {
        std::cout << "stopped: " << kills.size() << " of " << figures.planned << " kills run\n";
        return 2;
    }
    return findings.empty() ? 0 : 1;
}

std::vector<std::string> KeptEndFindings(const DemoFacts& facts) {
    std::vector<std::pair<std::string, PlayerState>> ends;
    for (const Stage& stage : Stages()) {
        TempFolder folder;
        // Each kept profile is copied into a fresh temporary folder and read from there.
        fs::copy(fs::path(ORVEX_TEST_WHOLE) / stage.name / "profile", folder / "profile",
                 fs::copy_options::recursive);
        ends.emplace_back(stage.name, ReadProfileFolder(folder / "profile"));
    }
    std::map<std::string, int> given;
    // The given map is built from every kept end before any end is checked, so each check sees
    // what all the stages give.
    for (const auto& [name, end] : ends) {
        NoteGiven(end, facts, given);
    }
    std::vector<std::string> findings;
    for (const auto& [name, end] : ends) {
        for (const std::string& broken : BrokenInvariants(end, facts, given)) {
            findings.push_back(name + ": the kept end: " + broken);
        }
        for (const std::string& miss : EnergyRuleMisses(end, facts, given)) {
            findings.push_back(name + ": the kept end changed: " + miss);
        }
    }
    return findings;
}
