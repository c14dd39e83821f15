#include "tests/game/RandomPlay.h"

#include "tests/game/PlayDriver.h"
#include "tests/support/TempFolder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A sitting's start is past the splash and the opening screen, Play and Continue, by these
// passes of the stages' scripts; a new profile's is past the name prompt and Play.
constexpr int kPreludeEnd = 330;
// The player's own input begins once Continue's location is shown.
constexpr int kPlayFrom = 380;
// A sitting shorter than this would end before it got past its start.
constexpr int kShortestSitting = 600;
// A screen left alone this long is tried for a way back to the location; else now and then.
constexpr int kAwayPasses = 900;
constexpr int kWayOutOdds = 8;
// The passes within which Escape and the screen's way-out presses must lead back.
constexpr int kWayOutPasses = 1500;
// The passes a replay runs on past the finding's, for the record of its last frames; and for a
// way out, for the snapshot of what is on top, taken at the first frame drawn from the finding's
// pass on (a pass that hands out input draws none).
constexpr int kReplayMargin = 2;
constexpr int kSnapshotMargin = 60;

std::string ScriptText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script lines of a session up to the pass.
std::vector<std::string> ScriptLines(const std::string& path, int lastPass) {
    std::vector<std::string> lines;
    std::istringstream text(ScriptText(path));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line[0] != '#' && std::atoi(line.c_str()) <= lastPass) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Instance names of the runs side by side; each its own.
std::atomic<int> programRuns{0};

// The program's run as the random player makes them: the stepped clock, the run's seed, no
// pixels, every message box answered as the sitting answers them, and a help page opened by
// nothing (a stand-in opener first on the path).
ProgramRun PlayerRun(const PlayOptions& options, const std::string& folder,
                     const std::string& profile, uint32_t seed, const std::string& messageBox,
                     int endPass) {
    const std::string gameFolder =
        options.gameFolder.empty() ? DEMO_GAME_FOLDER : options.gameFolder;
    ProgramRun run = ScriptedSession(
        gameFolder, profile, "orvex-random-" + std::to_string(++programRuns), "", "", endPass);
    run.environment.erase("ORVEX_SCRIPT");
    run.program = options.program;
    run.environment["ORVEX_SEED"] = std::to_string(seed);
    run.environment["ORVEX_MESSAGE_BOX"] = messageBox;
    run.environment["ORVEX_NO_PIXELS"] = "1";
    run.errorOutput = folder + "/stderr.txt";
    fs::create_directories(folder + "/bin");
    const std::string opener = folder + "/bin/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
    fs::permissions(opener, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    run.environment["PATH"] = folder + "/bin" + (path != nullptr ? ":" + std::string(path) : "");
    return run;
}

// The action's events at its pass, as script lines.
std::string LinesOf(const SentAction& sent) {
    std::string lines;
    for (const auto& [offset, event] : sent.action.events) {
        lines += std::to_string(sent.pass + offset) + " " + event + "\n";
    }
    return lines;
}

SentAction PreludeAction(const std::vector<std::string>& lines) {
    SentAction sent;
    sent.pass = 1;
    sent.prelude = true;
    sent.action.what = "the start";
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        sent.action.events.emplace_back(std::atoi(line.c_str()) - 1, line.substr(space + 1));
    }
    return sent;
}

bool AtTheLocation(const ScreenReport& report) {
    return report.Top() == TopScreen::Location || report.Top() == TopScreen::MainMenu;
}

// The way back to the location, tried from the screen on top.
struct WayBack {
    bool trying = false;
    int from = 0;
    int attempt = 0;
    std::string screen;
};

// Plays one sitting: the program started on the profile folder and driven until it ends, a
// finding stops it, or its passes are played.
void PlaySitting(Play& play, Sitting& sitting, bool first, RandomInput& input,
                 const PlayOptions& options, const DemoBounds& bounds, const std::string& folder,
                 const std::string& profile) {
    const int number = static_cast<int>(play.sittings.size()) - 1;
    const std::string records = folder + "/sitting" + std::to_string(number);
    fs::create_directories(records);
    RunRecords checks(records, SaveFolderOf(profile), bounds);
    PlayDriver driver;
    ProgramRun run =
        PlayerRun(options, records, profile, play.seed, sitting.messageBox, sitting.endPass);
    run.environment["ORVEX_DRIVER"] = driver.Name();
    checks.AddTo(run);
    const int pid = StartProgram(run);
    const auto stop = [&](Finding finding) {
        play.finding = std::move(finding);
        play.findingSitting = number;
        ::kill(pid, SIGKILL);
        WaitForProgram(pid, options.hangSeconds);
    };
    WayBack wayBack;
    int atLocation = 0;
    while (true) {
        int pass = 0;
        std::string text;
        const PlayDriver::Heard heard = driver.Next(pid, options.hangSeconds, pass, text);
        if (heard == PlayDriver::Heard::Ended) {
            break;
        }
        if (heard == PlayDriver::Heard::Hung) {
            stop({"hang",
                  "no turn came within " + std::to_string(int(options.hangSeconds)) +
                      " s after the pass",
                  sitting.lastPass});
            return;
        }
        ++play.turns;
        sitting.lastPass = pass;
        const ScreenReport report = ParseScreenReport(pass, text);
        ++play.tops[report.Describe()];
        std::vector<Finding> found = checks.Look();
        for (Finding& temporary : checks.Temporaries(pass)) {
            found.push_back(std::move(temporary));
        }
        if (!found.empty()) {
            stop(found.front());
            return;
        }
        SentAction sent;
        sent.pass = pass;
        if (pass == 1) {
            sent = PreludeAction(first ? play.start.firstPrelude : play.start.laterPrelude);
        } else {
            if (AtTheLocation(report)) {
                atLocation = pass;
                if (wayBack.trying) {
                    ++play.wayOuts;
                }
                wayBack.trying = false;
            } else if (!wayBack.trying && pass >= play.start.playFrom &&
                       (pass - atLocation > kAwayPasses || input.Below(kWayOutOdds) == 0)) {
                wayBack = {true, pass, 0, report.Describe()};
            }
            if (wayBack.trying && pass - wayBack.from > kWayOutPasses) {
                Finding finding{"way out",
                                "no way back to the location from " + wayBack.screen +
                                    ": Escape and its way-out presses leave " + report.Describe() +
                                    " on top after " + std::to_string(pass - wayBack.from) +
                                    " passes",
                                pass, report.Describe()};
                stop(finding);
                return;
            }
            sent.action =
                wayBack.trying ? input.WayOut(report, wayBack.attempt++) : input.Choose(report);
            sent.wayOut = wayBack.trying;
        }
        if (options.trace) {
            play.trace.push_back(std::to_string(number + 1) + " " + std::to_string(pass) + " " +
                                 report.Describe() +
                                 (report.state.held.empty() ? "" : " held " + report.state.held) +
                                 ": " + (sent.wayOut ? "way out: " : "") + sent.action.what);
        }
        const int next = std::max(pass == 1 ? play.start.playFrom : 0,
                                  sent.pass + sent.action.Length() + input.Pause());
        sitting.actions.push_back(sent);
        if (!driver.Answer(LinesOf(sent) + "next " + std::to_string(next) + "\n")) {
            break;
        }
    }
    const int status = WaitForProgram(pid, options.hangSeconds);
    std::vector<Finding> found = checks.Look();
    for (Finding& end : checks.End(status, sitting.lastPass, run.errorOutput)) {
        found.push_back(std::move(end));
    }
    if (!found.empty()) {
        play.finding = found.front();
        play.findingSitting = number;
    }
}

} // namespace

PlayStart StartOfStage(const std::string& stage) {
    PlayStart start;
    start.name = stage;
    const std::string sessions = ORVEX_TEST_SESSIONS;
    start.firstPrelude = ScriptLines(sessions + "/whole_" + stage + ".txt", kPreludeEnd);
    start.laterPrelude = ScriptLines(sessions + "/second_start.txt", kPreludeEnd);
    start.playFrom = kPlayFrom;
    for (const Stage& kept : Stages()) {
        if (kept.name == stage && *kept.after != '\0') {
            start.profile = fs::path(ORVEX_TEST_WHOLE) / kept.after / "profile";
            start.keptStage = kept.after;
        }
    }
    return start;
}

std::string ScriptOf(const std::vector<SentAction>& actions) {
    std::string script;
    for (const SentAction& sent : actions) {
        script += "# " +
                  std::string(sent.prelude  ? ""
                              : sent.wayOut ? "way out: "
                                            : "") +
                  sent.action.what + "\n" + LinesOf(sent);
    }
    return script;
}

Play PlayRun(const PlayStart& start, uint32_t seed, const PlayOptions& options,
             const DemoBounds& bounds, const std::string& folder) {
    Play play;
    play.start = start;
    play.seed = seed;
    RandomInput input((uint64_t(seed) << 20) ^ std::hash<std::string>()(start.name));
    const std::string profile = folder + "/profile";
    CopyPlayerFiles(start.profile, profile);
    while (!play.finding && options.passes - play.passes >= kShortestSitting) {
        const bool first = play.sittings.empty();
        // A later sitting Continues the profile the last one left: none, none to play.
        if (!first && !fs::exists(SaveFolderOf(profile) + "/0.pla")) {
            break;
        }
        Sitting& sitting = play.sittings.emplace_back();
        sitting.startFiles = folder + "/start" + std::to_string(play.sittings.size() - 1);
        CopyPlayerFiles(profile, sitting.startFiles);
        // The window's close request, where a box asks, is answered both ways over the seeds.
        sitting.messageBox = input.Below(2) == 0 ? "yes" : "no";
        sitting.endPass = options.passes - play.passes;
        PlaySitting(play, sitting, first, input, options, bounds, folder, profile);
        play.passes += sitting.lastPass;
    }
    return play;
}

Replayed Replay(const Play& play, const Sitting& sitting, const std::vector<SentAction>& actions,
                int endPass, int statePass, const PlayOptions& options, const DemoBounds& bounds) {
    const TempFolder folder;
    const std::string profile = folder / "profile";
    CopyPlayerFiles(sitting.startFiles, profile);
    RunRecords checks(folder / "records", SaveFolderOf(profile), bounds);
    ProgramRun run =
        PlayerRun(options, folder.Path(), profile, play.seed, sitting.messageBox, endPass);
    std::ofstream(folder / "script.txt") << ScriptOf(actions);
    run.environment["ORVEX_SCRIPT"] = folder / "script.txt";
    run.environment["ORVEX_STATE"] = std::to_string(statePass) + ":" + (folder / "state.txt");
    checks.AddTo(run);
    const auto started = std::chrono::steady_clock::now();
    const int status = WaitForProgram(StartProgram(run), options.hangSeconds);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Replayed replayed;
    replayed.findings = checks.Look(endPass - kReplayMargin);
    if (status == -1 && seconds >= options.hangSeconds) {
        replayed.findings.push_back({"hang", "", endPass});
    } else {
        for (Finding& end : checks.End(status, endPass, run.errorOutput)) {
            replayed.findings.push_back(std::move(end));
        }
    }
    ScreenReport shown;
    shown.state = ReadOpenState(folder / "state.txt");
    replayed.top = shown.state.read ? shown.Describe() : std::string();
    return replayed;
}

bool ShowsAgain(const Play& play, const std::vector<SentAction>& actions, const Finding& finding,
                const PlayOptions& options, const DemoBounds& bounds) {
    const Sitting& sitting = play.sittings[static_cast<std::size_t>(play.findingSitting)];
    const bool atEnd = finding.kind == "crash" || finding.kind == "sanitizer" ||
                       finding.kind == "error" || finding.kind == "hang";
    const int endPass = atEnd                       ? sitting.endPass
                        : finding.kind == "way out" ? finding.pass + kSnapshotMargin
                                                    : finding.pass + kReplayMargin;
    const Replayed replayed =
        Replay(play, sitting, actions, endPass, finding.pass, options, bounds);
    if (finding.kind == "way out") {
        return replayed.top == finding.screen;
    }
    return std::any_of(replayed.findings.begin(), replayed.findings.end(), [&](const Finding& f) {
        return atEnd ? f.kind == finding.kind : f.Key() == finding.Key() && f.pass <= finding.pass;
    });
}

std::vector<SentAction> CutDown(const Play& play, const PlayOptions& options,
                                const DemoBounds& bounds, int jobs, int& runs) {
    const Finding& finding = *play.finding;
    const Sitting& sitting = play.sittings[static_cast<std::size_t>(play.findingSitting)];
    // Kept whatever: the start, and for a way out the attempts to leave that found none. Cut:
    // the player's own actions before the finding's pass.
    std::vector<SentAction> kept;
    std::vector<SentAction> cut;
    for (const SentAction& sent : sitting.actions) {
        if (sent.pass > finding.pass && finding.kind != "crash" && finding.kind != "sanitizer" &&
            finding.kind != "error" && finding.kind != "hang") {
            continue;
        }
        const bool keep = sent.prelude || (sent.wayOut && finding.kind == "way out");
        (keep ? kept : cut).push_back(sent);
    }
    const auto with = [&kept](const std::vector<SentAction>& some) {
        std::vector<SentAction> all = kept;
        all.insert(all.end(), some.begin(), some.end());
        std::stable_sort(all.begin(), all.end(),
                         [](const SentAction& a, const SentAction& b) { return a.pass < b.pass; });
        return all;
    };
    // Tries the candidates side by side; the first (in their order) that shows the finding.
    const auto stopped = [&options] { return options.stop != nullptr && *options.stop; };
    const auto firstShowing = [&](const std::vector<std::vector<SentAction>>& tries) {
        std::vector<char> shows(tries.size(), 0);
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int worker = 0; worker < std::max(jobs, 1); ++worker) {
            workers.emplace_back([&] {
                for (std::size_t i = next++; i < tries.size() && !stopped(); i = next++) {
                    shows[i] = ShowsAgain(play, with(tries[i]), finding, options, bounds) ? 1 : 0;
                }
            });
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
        runs += static_cast<int>(tries.size());
        const auto found = std::find(shows.begin(), shows.end(), 1);
        return found == shows.end() ? -1 : static_cast<int>(found - shows.begin());
    };
    // Nothing of the player's own may be needed at all.
    if (firstShowing({{}}) == 0) {
        return with({});
    }
    if (stopped()) {
        return with(cut);
    }
    std::size_t parts = 2;
    while (cut.size() >= 2) {
        parts = std::min(parts, cut.size());
        std::vector<std::vector<SentAction>> chunks(parts);
        for (std::size_t i = 0; i < cut.size(); ++i) {
            chunks[i * parts / cut.size()].push_back(cut[i]);
        }
        // Each part alone, then all but each part.
        std::vector<std::vector<SentAction>> tries = chunks;
        for (std::size_t skip = 0; skip < parts; ++skip) {
            std::vector<SentAction> rest;
            for (std::size_t i = 0; i < parts; ++i) {
                if (i != skip) {
                    rest.insert(rest.end(), chunks[i].begin(), chunks[i].end());
                }
            }
            tries.push_back(std::move(rest));
        }
        const int shown = firstShowing(tries);
        if (stopped()) {
            break;
        }
        if (shown >= 0 && static_cast<std::size_t>(shown) < parts) {
            cut = tries[static_cast<std::size_t>(shown)];
            parts = 2;
        } else if (shown >= 0) {
            cut = tries[static_cast<std::size_t>(shown)];
            parts = std::max<std::size_t>(parts - 1, 2);
        } else if (parts >= cut.size()) {
            break;
        } else {
            parts = std::min(parts * 2, cut.size());
        }
    }
    return with(cut);
}
