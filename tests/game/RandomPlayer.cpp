// The random player: the real program started from each kept stage's player files and played by
// seeded random input, as a player who does a little of everything would, each run held at every
// turn to the checks of PlayChecks.h and tried now and then for a way back to the location
// (RandomPlay.h). What it finds it plays again, and with --cut cuts down to a session script of
// the few actions that still show it.
//
//   random_player [--stage NAME]... [--seeds N | --seed N...] [--passes N] [--jobs N] [--cut]
//                 [--out FOLDER] [--hang-seconds S] [--profile FOLDER] [--ci]
//                 [--script FILE --end PASS] [--program PATH --game-folder FOLDER] [--trace]
//
// Without --stage every kept stage is played; --seeds N plays seeds 1 to N of each (the default
// 1), --seed N (repeatable) only those. --passes is the passes of each run, over its sittings.
// --cut cuts each finding down and writes its script into --out (a new temporary folder when not
// given, named in the report). --profile starts from those player files instead of the stage's.
// --script plays a script (a cut-down one) from the stage's start to --end and tells what it
// finds. --program and --game-folder run another program in another folder, started bare (no
// player files, no start of its own): a stand-in for the tool's own tests. --ci plays the suite's
// part of a stage: a few seeds, fewer in the sanitized tree. --trace prints each turn: its sitting
// and pass, the screen on top, the thing held and what the player did.
// The exit status is 0 when nothing was found, 1 otherwise, 2 for a usage error or a stop.

#include "engine/FileSystem.h"
#include "tests/game/RandomPlay.h"
#include "tests/game/WholeStages.h"
#include "tests/support/TempFolder.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The suite's part of each stage, in each tree: its seeds and the passes of each. The sanitized
// tree's runs cost several times the plain one's; they play seeds of their own.
#if ORVEX_SANITIZED
constexpr uint32_t kCiSeeds[] = {4, 5};
constexpr int kCiPasses = 800;
#else
constexpr uint32_t kCiSeeds[] = {1, 2, 3};
constexpr int kCiPasses = 2000;
#endif

std::atomic<bool> stopping{false};

struct Options {
    std::vector<std::string> stages;
    std::vector<uint32_t> seeds;
    int jobs = 0;
    bool cut = false;
    bool ci = false;
    std::string out;
    std::string profile;
    std::string script;
    int end = 0;
    PlayOptions play;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
    Options options;
    int seedCount = 1;
    bool passesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--stage" && valued) {
            options.stages.emplace_back(argv[++i]);
        } else if (option == "--seeds" && valued) {
            seedCount = std::atoi(argv[++i]);
        } else if (option == "--seed" && valued) {
            options.seeds.push_back(static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10)));
        } else if (option == "--passes" && valued) {
            options.play.passes = std::atoi(argv[++i]);
            passesGiven = true;
        } else if (option == "--jobs" && valued) {
            options.jobs = std::atoi(argv[++i]);
        } else if (option == "--trace") {
            options.play.trace = true;
        } else if (option == "--cut") {
            options.cut = true;
        } else if (option == "--ci") {
            options.ci = true;
        } else if (option == "--out" && valued) {
            options.out = argv[++i];
        } else if (option == "--hang-seconds" && valued) {
            options.play.hangSeconds = std::atof(argv[++i]);
        } else if (option == "--profile" && valued) {
            options.profile = argv[++i];
        } else if (option == "--script" && valued) {
            options.script = argv[++i];
        } else if (option == "--end" && valued) {
            options.end = std::atoi(argv[++i]);
        } else if (option == "--program" && valued) {
            options.play.program = argv[++i];
        } else if (option == "--game-folder" && valued) {
            options.play.gameFolder = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    if (options.ci) {
        options.seeds.assign(std::begin(kCiSeeds), std::end(kCiSeeds));
        options.play.passes = passesGiven ? options.play.passes : kCiPasses;
    }
    if (options.seeds.empty()) {
        for (int seed = 1; seed <= seedCount; ++seed) {
            options.seeds.push_back(static_cast<uint32_t>(seed));
        }
    }
    if (options.jobs <= 0) {
        options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    if (options.stages.empty()) {
        if (!options.play.program.empty()) {
            options.stages.emplace_back("stand-in");
        }
        for (const Stage& stage : Stages()) {
            if (options.play.program.empty()) {
                options.stages.emplace_back(stage.name);
            }
        }
    }
    const bool known = std::all_of(options.stages.begin(), options.stages.end(), [&](auto& name) {
        return !options.play.program.empty() ||
               std::any_of(Stages().begin(), Stages().end(),
                           [&](const Stage& stage) { return name == stage.name; });
    });
    if (!known || options.play.passes <= 0 || (!options.script.empty() && options.end <= 0)) {
        return std::nullopt;
    }
    return options;
}

double ChildSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? std::string("unknown") : one;
}

PlayStart StartOf(const std::string& stage, const Options& options) {
    PlayStart start;
    if (options.play.program.empty()) {
        start = StartOfStage(stage);
    } else {
        start.name = stage;
    }
    if (!options.profile.empty()) {
        start.profile = options.profile;
        start.keptStage.clear();
    }
    return start;
}

std::string Where(const Play& play) {
    return play.start.name + " seed " + std::to_string(play.seed) + " sitting " +
           std::to_string(play.findingSitting + 1) + " pass " + std::to_string(play.finding->pass);
}

// Writes the cut-down input as a session script, with where it starts; its path.
std::string WriteCutScript(const Play& play, const std::vector<SentAction>& actions,
                           const std::string& out) {
    const std::string base = out + "/" + play.start.name + "-seed" + std::to_string(play.seed);
    const Sitting& sitting = play.sittings[static_cast<std::size_t>(play.findingSitting)];
    std::ostringstream script;
    script << "# The random player's finding, cut down to the actions that still show it: "
           << play.finding->kind << " in " << Where(play) << ": " << play.finding->detail << "\n";
    if (play.findingSitting == 0) {
        script << "# Started from "
               << (play.start.profile.empty() ? "no player files" : play.start.profile) << ".\n";
    } else {
        fs::create_directories(base + "-profile");
        fs::copy(sitting.startFiles, base + "-profile", fs::copy_options::recursive);
        script << "# Started from the player files in " << base << "-profile.\n";
    }
    script << "# Every message box answered " << sitting.messageBox << "; ORVEX_SEED " << play.seed
           << ".\n"
           << ScriptOf(actions);
    std::ofstream(base + ".txt") << script.str();
    return base + ".txt";
}

} // namespace

extern "C" void Stop(int) {
    stopping = true;
}

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const std::string loadAtStart = LoadAverage();
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    const std::optional<Options> read = ReadOptions(argc, argv);
    if (!read) {
        std::cerr << "usage: random_player [--stage NAME]... [--seeds N | --seed N...] "
                     "[--passes N] [--jobs N] [--cut] [--out FOLDER] [--hang-seconds S] "
                     "[--profile FOLDER] [--ci] [--script FILE --end PASS] "
                     "[--program PATH --game-folder FOLDER] [--trace]\n";
        return 2;
    }
    Options options = *read;
    options.play.stop = &stopping;
    for (std::string* path : {&options.out, &options.profile, &options.script,
                              &options.play.program, &options.play.gameFolder}) {
        if (!path->empty()) {
            *path = fs::absolute(*path);
        }
    }
    DemoBounds bounds;
    try {
        bounds = ReadDemoBounds();
    } catch (const std::exception& error) {
        std::cerr << "random_player: " << error.what() << "\n";
        return 2;
    }
    // The save games name their level by the game folder's files.
    fs::current_path(DEMO_GAME_FOLDER);
    Files.SetDataFolder("data");
    Files.MountPack("pack.boo");

    if (!options.script.empty()) {
        // One script played from the stage's start: what it shows.
        const PlayStart start = StartOf(options.stages.front(), options);
        Play play;
        play.start = start;
        play.seed = options.seeds.front();
        play.findingSitting = 0;
        Sitting& sitting = play.sittings.emplace_back();
        sitting.startFiles = start.profile;
        sitting.messageBox = "no";
        sitting.endPass = options.end;
        std::ifstream in(options.script);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("# Every message box answered yes")) {
                sitting.messageBox = "yes";
            }
            if (!line.empty() && line[0] != '#') {
                SentAction sent;
                sent.pass = std::atoi(line.c_str());
                sent.action.events.emplace_back(0, line.substr(line.find(' ') + 1));
                sitting.actions.push_back(sent);
            }
        }
        int found = 0;
        const Replayed replayed =
            Replay(play, sitting, sitting.actions, options.end, options.end, options.play, bounds);
        for (const Finding& finding : replayed.findings) {
            std::cout << "FOUND " << finding.kind << " at pass " << finding.pass << ": "
                      << finding.detail << "\n";
            ++found;
        }
        std::cout << "script " << options.script << " to pass " << options.end << ", on top "
                  << (replayed.top.empty() ? "nothing" : replayed.top) << ", findings " << found
                  << "\n";
        return found == 0 ? 0 : 1;
    }

    struct Job {
        std::string stage;
        uint32_t seed = 0;
        std::unique_ptr<TempFolder> folder;
        Play play;
        bool run = false;
    };
    std::vector<Job> jobs;
    for (const std::string& stage : options.stages) {
        for (const uint32_t seed : options.seeds) {
            jobs.push_back({stage, seed, nullptr, {}, false});
        }
    }
    std::cerr << "random_player: " << jobs.size() << " runs of " << options.play.passes
              << " passes, " << options.jobs << " side by side\n";
    {
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
        std::vector<std::thread> workers;
        for (int worker = 0; worker < options.jobs; ++worker) {
            workers.emplace_back([&] {
                for (std::size_t i = next++; i < jobs.size() && !stopping; i = next++) {
                    Job& job = jobs[i];
                    job.folder = std::make_unique<TempFolder>();
                    job.play = PlayRun(StartOf(job.stage, options), job.seed, options.play, bounds,
                                       job.folder->Path());
                    job.run = true;
                    const std::size_t finished = ++done;
                    std::fprintf(stderr, "  %zu of %zu: %s seed %u, %d passes%s\n", finished,
                                 jobs.size(), job.stage.c_str(), job.seed, job.play.passes,
                                 job.play.finding ? ", a finding" : "");
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

    std::map<std::string, int> byKind;
    std::map<std::string, int> tops;
    int findings = 0;
    int passes = 0;
    int turns = 0;
    int sittings = 0;
    int wayOuts = 0;
    int runsDone = 0;
    int notAgain = 0;
    std::optional<TempFolder> ownOut;
    std::string out = options.out;
    for (Job& job : jobs) {
        if (!job.run) {
            continue;
        }
        ++runsDone;
        const Play& play = job.play;
        for (const std::string& turn : play.trace) {
            std::cout << "TURN " << play.start.name << " seed " << play.seed << " sitting " << turn
                      << "\n";
        }
        passes += play.passes;
        turns += play.turns;
        sittings += static_cast<int>(play.sittings.size());
        wayOuts += play.wayOuts;
        for (const auto& [top, count] : play.tops) {
            tops[top] += count;
        }
        if (!play.finding) {
            continue;
        }
        ++findings;
        ++byKind[play.finding->kind];
        std::cout << "FOUND " << play.finding->kind << " in " << Where(play) << ": "
                  << play.finding->detail << "\n";
        if (stopping) {
            continue;
        }
        const Sitting& sitting = play.sittings[static_cast<std::size_t>(play.findingSitting)];
        const bool again = ShowsAgain(play, sitting.actions, *play.finding, options.play, bounds);
        notAgain += again ? 0 : 1;
        std::cout << "  played again from its sitting's start: "
                  << (again ? "shows it again" : "DOES NOT show it again") << "\n";
        // Told before its cut, which may run long.
        std::cout.flush();
        if (!options.cut || !again) {
            continue;
        }
        if (out.empty()) {
            out = fs::temp_directory_path() / ("orvex-random-" + std::to_string(::getpid()));
        }
        fs::create_directories(out);
        int runs = 0;
        const std::vector<SentAction> kept =
            CutDown(play, options.play, bounds, options.jobs, runs);
        // The player's own actions, which the cut may leave out: not the start, nor a way out's
        // attempts to leave.
        const bool wayOut = play.finding->kind == "way out";
        const auto own = [wayOut](const SentAction& sent) {
            return !sent.prelude && !(wayOut && sent.wayOut);
        };
        std::cout << "  cut down to " << std::count_if(kept.begin(), kept.end(), own) << " of "
                  << std::count_if(sitting.actions.begin(), sitting.actions.end(), own)
                  << " actions (" << runs << " runs): " << WriteCutScript(play, kept, out)
                  << (stopping ? " (stopped before its end)" : "") << "\n";
    }
    // What the runs reached: each screen seen on top, with the turns it was there.
    std::cout << "screens on top, by turns:";
    for (const auto& [top, count] : tops) {
        std::cout << "\n  " << count << " " << top;
    }
    std::cout << "\n";
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream kinds;
    for (const auto& [kind, count] : byKind) {
        kinds << (kinds.str().empty() ? "" : ", ") << kind << " " << count;
    }
    std::cout << "stages " << options.stages.size() << ", seeds " << options.seeds.size()
              << ", runs " << runsDone << " (sittings " << sittings << "), passes played " << passes
              << " (turns " << turns << "), ways back to the location found " << wayOuts
              << ", findings " << findings
              << (findings > 0 ? " (" + kinds.str() + ")" : std::string())
              << (notAgain > 0 ? ", " + std::to_string(notAgain) + " not shown again"
                               : std::string())
              << ", wall time " << static_cast<int>(wall) << " s, CPU time "
              << static_cast<int>(ChildSeconds()) << " s, load " << loadAtStart << " at the start, "
              << LoadAverage() << " at the end\n";
    if (stopping) {
        std::cout << "stopped: " << runsDone << " of " << jobs.size() << " runs played\n";
        return 2;
    }
    return findings == 0 ? 0 : 1;
}
