// The write sweep: the whole demo game played in its stages by the real program, killed at every
// write of a player file and at every step of it (before it, with the temporary whole, after it),
// then started again and Continued; the player files it then holds are checked against the
// invariants the demo's data and the player files give (tests/game/SweepState.h). A killed run
// is then played on to the stage's end, and its end held against the uninterrupted run's.
//
//   write_sweep [--jobs N] [--stage NAME]... [--finish all|first] [--writes FROM[-TO]] [--list]
//               [--pixels] [--ci] [--kept]
//
// Without --stage every stage is swept. --finish first (the default) plays on only the first kill
// of each kind of write (its file and step) of each stage; all every kill. --writes keeps the
// kills at those write numbers of a stage; --list only prints each stage's writes; --pixels draws
// as the game does (the runs draw none by default). --ci sweeps what the test suite runs (a test
// for each --stage): every stage uninterrupted, every write at every step of the new profile's
// stage, and in the others the first kill of each kind of write, played on to the stage's end.
// --kept runs nothing: it holds the player files each stage keeps for its end to the invariants.
// The exit status is 0 when nothing was lost, doubled or broken, 1 otherwise, 2 when stopped; the
// findings are listed ("FOUND ...") before the figures.
//
// This file plans the kills and runs them side by side; the runs are in SweepReplay, the starts
// of a stage's rest after a kill in RestOfStage, and the findings and figures in SweepReport.

#include "engine/FileSystem.h"
#include "tests/game/SweepReplay.h"
#include "tests/game/SweepReport.h"
#include "tests/game/SweepState.h"
#include "tests/game/WholeStages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSteps[] = {"before", "temporary", "after"};
// The suite's part: the stage that makes the profile writes every kind of player file.
constexpr const char* kCiStage = "new_profile";

std::atomic<bool> stopping{false};

void RunFirstKills(Kill& kill) {
    if (kill.twin == nullptr) {
        RunKill(kill);
    }
}

void RunTwinKills(Kill& kill) {
    if (kill.twin != nullptr) {
        RunKill(kill);
    }
}

// Runs the jobs on as many threads; each job is a child process at a time. A terminate or
// interrupt signal lets the runs under way end and starts no more.
template <typename Job>
void RunAll(std::vector<Job>& jobs, int threads, void (*run)(Job&)) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            for (std::size_t job = next++; job < jobs.size() && !stopping; job = next++) {
                run(jobs[job]);
                const std::size_t finished = ++done;
                if (finished % 25 == 0 || finished == jobs.size()) {
                    std::fprintf(stderr, "  %zu of %zu\n", finished, jobs.size());
                }
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void RunStage(StageRun& stage) {
    stage = RunWhole(*stage.stage);
}

struct Options {
    int jobs = 0;
    std::vector<std::string> stages;
    bool finishAll = false;
    bool ci = false;
    bool list = false;
    bool pixels = false;
    bool kept = false;
    int firstWrite = 1;
    int lastWrite = INT_MAX;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--jobs" && valued) {
            options.jobs = std::atoi(argv[++i]);
        } else if (option == "--stage" && valued) {
            options.stages.emplace_back(argv[++i]);
        } else if (option == "--finish" && valued) {
            const std::string value = argv[++i];
            if (value != "all" && value != "first") {
                return std::nullopt;
            }
            options.finishAll = value == "all";
        } else if (option == "--ci") {
            options.ci = true;
        } else if (option == "--pixels") {
            options.pixels = true;
        } else if (option == "--list") {
            options.list = true;
        } else if (option == "--kept") {
            options.kept = true;
        } else if (option == "--writes" && valued) {
            const std::string range = argv[++i];
            const std::size_t dash = range.find('-');
            options.firstWrite = std::atoi(range.substr(0, dash).c_str());
            options.lastWrite = dash == std::string::npos
                                    ? options.firstWrite
                                    : std::atoi(range.substr(dash + 1).c_str());
        } else {
            return std::nullopt;
        }
    }
    if (options.jobs <= 0) {
        options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return options;
}

// The kills of a stage, and which of them are played on. With everyWrite a kill at every write
// and step; without, at the first write of each file at each step, and at every write of the
// stage's game that gives things one by one, after it (the files a kill before it leaves are
// those after the write before). Played on: every kill with finishAll; else the first of each
// kind (its file and step) and the giving game's; but in the suite's part (ci) a stage not swept
// whole does not play on its kills at a temporary, which leave the files of the kill before the
// write and a temporary that the next start sets aside: the whole stage plays on each file's.
void AddKills(const StageRun& run, bool everyWrite, bool finishAll, bool ci, const Options& options,
              std::vector<Kill>& kills) {
    std::set<std::string> kinds;
    const auto [givingFrom, givingTo] = GivingGamePasses(*run.stage);
    for (const Write& write : run.writes) {
        if (write.number < options.firstWrite || write.number > options.lastWrite) {
            continue;
        }
        for (const char* step : kSteps) {
            const std::string kind = write.file + ":" + step;
            const bool first = kinds.insert(kind).second;
            const bool giving =
                write.pass >= givingFrom && write.pass <= givingTo && step == std::string("after");
            if (everyWrite || first || giving) {
                Kill kill;
                kill.stage = run.stage;
                kill.writes = &run.writes;
                kill.miniGames = &run.miniGames;
                kill.uninterruptedEnd = &run.end;
                kill.write = write;
                kill.step = step;
                const bool leftUnplayed = ci && !everyWrite && step == std::string("temporary");
                kill.finish = finishAll || giving || (first && !leftUnplayed);
                kills.push_back(std::move(kill));
            }
        }
    }
}

} // namespace

extern "C" void Stop(int) {
    stopping = true;
}

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    const std::optional<Options> options = ReadOptions(argc, argv);
    if (!options) {
        std::cerr << "usage: write_sweep [--jobs N] [--stage NAME]... [--finish all|first] "
                     "[--writes FROM[-TO]] [--list] [--pixels] [--ci] [--kept]\n";
        return 2;
    }
    SetSweepRunsDrawPixels(options->pixels);
    DemoFacts facts;
    try {
        facts = ReadDemoFacts(ORVEX_DEMO_DATA);
    } catch (const std::exception& error) {
        std::cerr << "write_sweep: " << error.what() << "\n";
        return 2;
    }
    // The save games name their level by the game folder's files.
    fs::current_path(DEMO_GAME_FOLDER);
    Files.SetDataFolder("data");
    Files.MountPack("pack.boo");

    std::cerr << "write_sweep: the data lays out " << facts.things.size() << " things, "
              << facts.quests.size() << " item-list quests, " << facts.mapGameWins.size()
              << " map games, " << facts.energy.size() << " flags of energy\n";
    if (options->kept) {
        const std::vector<std::string> findings = KeptEndFindings(facts);
        for (const std::string& finding : findings) {
            std::cout << "FOUND " << finding << "\n";
        }
        std::cout << "kept ends " << Stages().size() << ", findings " << findings.size() << "\n";
        return findings.empty() ? 0 : 1;
    }
    std::vector<StageRun> stages;
    for (const Stage& stage : Stages()) {
        const std::string name = stage.name;
        const bool chosen = options->stages.empty() ||
                            std::find(options->stages.begin(), options->stages.end(), name) !=
                                options->stages.end();
        if (chosen) {
            StageRun run;
            run.stage = &stage;
            stages.push_back(std::move(run));
        }
    }
    if (stages.empty()) {
        std::cerr << "write_sweep: no such stage\n";
        return 2;
    }
    std::cerr << "write_sweep: " << stages.size() << " stages uninterrupted\n";
    RunAll(stages, options->jobs, RunStage);
    if (stopping) {
        std::cerr << "write_sweep: stopped\n";
        return 2;
    }

    std::vector<std::string> findings;
    std::vector<Kill> kills;
    for (const StageRun& run : stages) {
        for (const std::string& difference : run.differences) {
            findings.push_back(std::string(run.stage->name) +
                               ": the uninterrupted run: " + difference);
        }
        if (!run.ended) {
            findings.push_back(std::string(run.stage->name) +
                               ": the uninterrupted run did not end at the main menu");
            continue;
        }
        const bool everyWrite = !options->ci || run.stage->name == std::string(kCiStage);
        AddKills(run, everyWrite, options->finishAll, options->ci, *options, kills);
    }
    if (options->list) {
        for (const StageRun& run : stages) {
            std::cout << run.stage->name << ": " << run.writes.size() << " writes\n";
            for (const Write& write : run.writes) {
                std::cout << "  " << write.number << " pass " << write.pass << " " << write.file
                          << "\n";
            }
        }
        return findings.empty() ? 0 : 1;
    }
    std::cerr << "write_sweep: " << kills.size() << " kills\n";
    // The kills with a twin run after all the others, so that they find its files.
    for (Kill& kill : kills) {
        if (kill.step != std::string("before")) {
            continue;
        }
        for (const Kill& other : kills) {
            if (other.stage == kill.stage && other.write.number == kill.write.number - 1 &&
                other.step == std::string("after")) {
                kill.twin = &other;
            }
        }
    }
    RunAll(kills, options->jobs, RunFirstKills);
    RunAll(kills, options->jobs, RunTwinKills);
    const std::size_t planned = kills.size();
    if (stopping) {
        // The figures of the kills run so far.
        std::erase_if(kills, [](const Kill& kill) { return !kill.run; });
    }

    SweepFigures figures;
    figures.jobs = options->jobs;
    figures.ci = options->ci;
    figures.finishAll = options->finishAll;
    figures.stopped = stopping;
    figures.planned = planned;
    figures.started = started;
    return ReportSweep(stages, kills, std::move(findings), facts, figures);
}
