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

#include "engine/FileSystem.h"
#include "tests/game/ProgramRun.h"
#include "tests/game/SweepState.h"
#include "tests/game/WholeStages.h"
#include "tests/support/TempFolder.h"
#include "world/PlayerFile.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSaveFolder = "Saved Games/Vostrel Games/Orvex";
constexpr const char* kSteps[] = {"before", "temporary", "after"};
// The second start: Play, Continue, then the window closed and its question answered.
constexpr int kContinueEndPass = 900;
constexpr double kHungStageSeconds = 3000.0;
// The stages click Continue at this pass, and its scene load writes the save game at the next.
constexpr int kContinueClick = 260;
constexpr int kContinueSceneLoad = 262;
// The tries at the rest of a played-on kill's stage (see RestOfStage), and the passes Continue's
// location is given before a click that opens a game or a menu is played again in it.
constexpr int kRestTries = 6;
// The tries after those that go back from the event that made the last write one event at a
// time, each played on from there, then each played alone before the events after the last
// write (see RestOfStage).
constexpr int kWalkBackTries = 6;
constexpr int kSettlePasses = 60;
// The stepped clock moves 1/60 s a pass, rounded to its microsecond counter and its millisecond
// clock: the steps it takes repeat every 3 passes (50 ms). The rest of a stage is moved by a
// multiple of that, so that each pass of it sees the steps of the clock the uninterrupted run's
// pass saw: a fade or a delay that ends a pass sooner or later in another phase would open a
// game after other passes of the location's random draws, and lay it out other than its seed.
constexpr int kClockCyclePasses = 3;
// The suite's part: the stage that makes the profile writes every kind of player file.
constexpr const char* kCiStage = "new_profile";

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
    bool run = false; // false: the sweep was stopped before it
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

std::mutex readers; // the player-file readers use the game's globals
// The runs draw no pixels (ORVEX_NO_PIXELS) unless --pixels asks for them: the sweep looks at
// files and sounds only.
bool drawPixels = false;

// A run of the program as the sweep makes them.
ProgramRun SweepSession(const std::string& profile, const std::string& instance,
                        const std::string& script, int endPass) {
    ProgramRun run = ScriptedSession(DEMO_GAME_FOLDER, profile, instance, script, "", endPass);
    run.environment["ORVEX_NO_PIXELS"] = drawPixels ? "0" : "1";
    return run;
}

// The CPU time of the ended children of the process so far; a run's own only with one job.
double ChildSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A run, its CPU time added to *seconds.
int TimedRun(const ProgramRun& run, double& seconds) {
    const double before = ChildSeconds();
    const int status = RunProgram(run);
    seconds += ChildSeconds() - before;
    return status;
}

std::string Sessions(const std::string& name) {
    return std::string(ORVEX_TEST_SESSIONS) + "/" + name;
}

std::string SaveFolderOf(const std::string& profile) {
    return profile + "/" + kSaveFolder;
}

PlayerState Read(const std::string& profile) {
    const std::lock_guard lock(readers);
    return ReadPlayerState(SaveFolderOf(profile));
}

// A fresh profile folder holding the player files the stage starts from.
void StartFiles(const Stage& stage, const std::string& profile) {
    fs::create_directories(profile);
    if (*stage.after != '\0') {
        fs::copy(fs::path(ORVEX_TEST_WHOLE) / stage.after / "profile", profile,
                 fs::copy_options::recursive);
    }
}

ProgramRun StageRunOf(const Stage& stage, const TempFolder& folder, const std::string& profile,
                      const std::string& label) {
    ProgramRun run = SweepSession(profile, "orvex-sweep-" + label,
                                  Sessions(std::string("whole_") + stage.name + ".txt"),
                                  stage.endPass);
    run.environment["ORVEX_SOUNDS"] = folder / "sounds.txt";
    run.environment["ORVEX_WRITES"] = folder / "writes.txt";
    run.errorOutput = folder / "stderr.txt";
    run.timeLimitSeconds = kHungStageSeconds;
    return run;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Write> ReadWrites(const std::string& path) {
    std::vector<Write> writes;
    std::istringstream in(ReadAll(path));
    Write write;
    while (in >> write.number >> write.pass >> write.file) {
        writes.push_back(write);
    }
    return writes;
}

// Every stage quits from the main menu, whose music starts last.
bool EndedAtTheMainMenu(const std::string& sounds) {
    const std::string text = ReadAll(sounds);
    const std::size_t last = text.rfind(" music ");
    return last != std::string::npos &&
           text.compare(last, text.find('\n', last) - last, " music snd/music/main_menu.ogg") == 0;
}

// The files under a folder, by their paths in it, sorted.
std::vector<std::string> FilesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            // The running game's lock on its player folder holds no progress.
            if (entry.is_regular_file() && entry.path().filename() != kPlayerFolderLockName) {
                files.push_back(fs::relative(entry.path(), folder).string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The uninterrupted run against the files and sounds whole_game_tests keeps for the stage, byte
// by byte: the sweep's runs draw no pixels, and this shows that the game did all else as ever.
std::vector<std::string> DifferencesFromKept(const Stage& stage, const std::string& profile,
                                             const std::string& sounds) {
    const fs::path kept = fs::path(ORVEX_TEST_WHOLE) / stage.name;
    std::vector<std::string> differences;
    const std::vector<std::string> files = FilesUnder(profile);
    if (files != FilesUnder(kept / "profile")) {
        differences.emplace_back("its player files are not the ones kept");
    }
    for (const std::string& name : files) {
        if (fs::exists(kept / "profile" / name) &&
            ReadAll(profile + "/" + name) != ReadAll(kept / "profile" / name)) {
            differences.push_back(name + " differs from the one kept");
        }
    }
    if (ReadAll(sounds) != ReadAll(kept / "sounds.txt")) {
        differences.emplace_back("its sounds differ from the ones kept");
    }
    return differences;
}

StageRun RunWhole(const Stage& stage) {
    StageRun result;
    result.stage = &stage;
    TempFolder folder;
    const std::string profile = folder / "profile";
    StartFiles(stage, profile);
    // A copy of every file written, for the locations its save games name.
    const std::string written = folder / "written";
    fs::create_directories(written);
    ProgramRun run = StageRunOf(stage, folder, profile, stage.name);
    run.environment["ORVEX_WRITTEN"] = written;
    run.environment["ORVEX_MINI_GAMES"] = folder / "mini_games.txt";
    const int status = RunProgram(run);
    result.writes = ReadWrites(folder / "writes.txt");
    {
        std::istringstream games(ReadAll(folder / "mini_games.txt"));
        int pass = 0;
        std::string what;
        while (games >> pass >> what) {
            if (what == "load") {
                MiniGame game;
                game.load = pass;
                games >> game.state;
                result.miniGames.push_back(game);
            } else if (what == "end" && !result.miniGames.empty()) {
                result.miniGames.back().end = pass;
            }
        }
    }
    for (Write& write : result.writes) {
        if (write.file == "0.sav") {
            const std::lock_guard lock(readers);
            write.location =
                SaveGameLocation(written + "/" + std::to_string(write.number) + ".0.sav");
        }
    }
    result.ended = status == 0 && EndedAtTheMainMenu(folder / "sounds.txt");
    result.end = Read(profile);
    result.differences = DifferencesFromKept(stage, profile, folder / "sounds.txt");
    return result;
}

// The rest of the stage after a kill and Continue, played on as a player would: from where
// Continue puts them, with what the profile kept (every change is written), going on with the
// stage's events from a start, moved to follow Continue's scene load. Continue comes back to the
// location, never into a game or a menu, so the start is tried in turn until the rest finds its
// way to the stage's end:
//   0. after the last write the kill left (the player goes on from there, the scene shown first),
//      or after the last save game when it is the last write, written as the scene loaded;
//   1. after the last save game the kill left, the location's clicks since its scene load played
//      again;
//   2. at the event that made the last write (with the seeds just before it, by which a game lays
//      itself out): the click that opened the game or the menu, played again in the location;
//   3. and 4. at the event that made the last save game written before the last write, or the
//      one before that: the in-game menu's button, when the last write was the menu's leaving for
//      the main menu or the quit after it;
//   5. when the last write was made while a mini-game was open, at the first event after the game
//      was let go: a game won by that write is not there after Continue, and the clicks the
//      session made in it before it closed would land in the location;
//   6. and on: at the event before the one that made the last write, then the one before that,
//      and so on while they are after the last save game: the click that opened what the write's
//      click was in (a container's ring of hollows, which Continue's location shows closed);
//   12. and on: those events again, each alone, then the events after the last write as try 0
//      plays them: the ring opened again, and the thing the last write put in hand taken to it
//      (the clicks between would put it back in the bar).
// A start at which the session is in another location than Continue's goes back the way the
// session went, from the event by which it last left Continue's location.
// A stage that writes no save game, or a kill that left no profile, is played whole again (try
// 0 only). The script's path, or empty when the try has no start.
std::string RestOfStage(const Kill& kill, const std::vector<Write>& writes,
                        const std::string& folder, int attempt, int& endPass) {
    const std::string stageScript = Sessions(std::string("whole_") + kill.stage->name + ".txt");
    endPass = kill.stage->endPass;
    std::vector<int> saves; // the passes of the save games the kill left, oldest first
    int lastWrite = -1;
    for (const Write& write : writes) {
        const bool left = write.number < kill.write.number ||
                          (write.number == kill.write.number && kill.step == "after");
        if (left) {
            lastWrite = write.pass;
        }
        if (write.file == "0.sav" && left) {
            saves.push_back(write.pass);
        }
    }
    // Before the stage wrote a save game, Continue starts where the stage's first scene load did.
    for (const Write& write : writes) {
        if (saves.empty() && write.file == "0.sav") {
            saves.push_back(write.pass);
        }
    }
    // A kill before the profile was first written leaves none to Continue: the stage is played
    // whole again, as a new player would.
    if (saves.empty() || !kill.killed || !kill.killed->profile) {
        return attempt == 0 ? stageScript : "";
    }
    std::vector<std::pair<int, std::string>> lines;
    {
        std::istringstream events(ReadAll(stageScript));
        for (std::string line; std::getline(events, line);) {
            if (!line.starts_with('#') && !line.empty()) {
                lines.emplace_back(std::atoi(line.c_str()), line.substr(line.find(' ')));
            }
        }
    }
    // The event at or before the pass that made its write, from the seeds just before it.
    const auto eventOf = [&lines](int written) {
        int event = -1;
        int seeds = -1; // the first of the seeds since the last other event
        for (const auto& [pass, text] : lines) {
            if (pass > written) {
                break;
            }
            if (text.starts_with(" seed ")) {
                seeds = seeds < 0 ? pass : seeds;
            } else {
                event = seeds >= 0 ? seeds : pass;
                seeds = -1;
            }
        }
        return event;
    };
    // Where the session is at each pass: its save games name the location of each scene load, and
    // the session left a location by the event that made the first save game naming another (a
    // game's save games name its location). Each change is at that event, which is played in
    // the location left.
    std::vector<std::pair<int, std::string>> changes; // from the event after the pass on
    for (const Write& write : writes) {
        if (write.file == "0.sav" && !write.location.empty() &&
            (changes.empty() || changes.back().second != write.location)) {
            changes.emplace_back(changes.empty() ? 0 : eventOf(write.pass), write.location);
        }
    }
    const std::string continued = kill.continued ? kill.continued->location : "";
    const auto locationAt = [&changes](int pass) {
        std::string location;
        for (const auto& [change, where] : changes) {
            if (change < pass || location.empty()) {
                location = where;
            }
        }
        return location;
    };
    int from = 0; // the start's pass in the stage's script
    int to = kContinueSceneLoad + 1;
    int resumeAt = -1; // the events from from to here, but for the first, are not played
    if (attempt == 0) {
        from = std::max(lastWrite, saves.back()) + 1;
        if (lastWrite > saves.back()) {
            to = kContinueSceneLoad + kSettlePasses;
        }
    } else if (attempt == 1) {
        from = saves.back() + 1;
    } else if (attempt == kRestTries - 1) {
        from = -1;
        for (const MiniGame& game : *kill.miniGames) {
            if (game.load <= lastWrite && lastWrite <= game.end) {
                const auto next = std::find_if(lines.begin(), lines.end(),
                                               [&game](const auto& line) {
                                                   return line.first > game.end;
                                               });
                from = next != lines.end() ? next->first : -1;
            }
        }
        to = kContinueSceneLoad + kSettlePasses;
    } else {
        const int last = std::max(lastWrite, saves.back());
        std::vector<int> before; // the save games written before the last write, latest first
        for (auto save = saves.rbegin(); save != saves.rend(); ++save) {
            if (*save < last) {
                before.push_back(*save);
            }
        }
        const auto back = static_cast<std::size_t>(attempt - 3);
        const int written = attempt == 2   ? last
                            : attempt >= kRestTries ? -1
                            : back < before.size()  ? before[back]
                                                    : -1;
        from = written < 0 ? -1 : eventOf(written);
        // A walk back: the events since the last save game before the one that made the write.
        if (attempt >= kRestTries) {
            const int walk = (attempt - kRestTries) % kWalkBackTries;
            if (attempt >= kRestTries + kWalkBackTries) {
                resumeAt = std::max(lastWrite, saves.back()) + 1;
            }
            std::vector<int> starts; // latest first
            for (int start = eventOf(last); start > saves.back();) {
                start = eventOf(start - 1);
                if (start > saves.back()) {
                    starts.push_back(start);
                }
            }
            const auto step = static_cast<std::size_t>(walk);
            from = step < starts.size() ? starts[step] : -1;
        }
        to = kContinueSceneLoad + kSettlePasses;
    }
    if (from < 0 || attempt >= kRestTries + 2 * kWalkBackTries) {
        return "";
    }
    // Continue puts the player in the location its save game names. A start at which the session
    // is elsewhere would play that location's clicks in this one: the player goes back the way
    // the session went instead, from the event by which it last left Continue's location.
    if (!continued.empty() && !changes.empty() && locationAt(from) != continued) {
        for (std::size_t i = 1; i < changes.size(); ++i) {
            if (changes[i].first <= from && changes[i - 1].second == continued) {
                from = changes[i].first;
                to = kContinueSceneLoad + kSettlePasses;
            }
        }
    }
    to += ((from - to) % kClockCyclePasses + kClockCyclePasses) % kClockCyclePasses;
    std::ostringstream rest;
    std::istringstream header(ReadAll(Sessions("second_start.txt")));
    for (std::string line; std::getline(header, line);) {
        const int pass = std::atoi(line.c_str());
        if (!line.starts_with('#') && pass > 0 && pass <= kContinueClick) {
            rest << line << "\n";
        }
    }
    // Each mini-game the rest opens lays itself out from the generator the uninterrupted run's
    // game had as it loaded: the location draws before it (its sparks, a sound's choice) are not
    // the same after a Continue, which starts its effects afresh. The state waits from the event
    // that opened the game.
    // A start played alone keeps its event's lines (its seeds, the event) and skips to resumeAt.
    int eventEnd = INT_MAX;
    for (const auto& [pass, event] : lines) {
        if (pass >= from && !event.starts_with(" seed ")) {
            eventEnd = pass + 1;
            break;
        }
    }
    const auto kept = [from, eventEnd, resumeAt](int pass) {
        return pass >= from && (resumeAt < 0 || pass < eventEnd || pass >= resumeAt);
    };
    std::vector<std::pair<int, std::string>> events;
    for (const auto& [pass, event] : lines) {
        if (kept(pass)) {
            events.emplace_back(pass, event);
        }
    }
    for (const MiniGame& game : *kill.miniGames) {
        if (game.load >= from && kept(std::max(from, eventOf(game.load)))) {
            events.emplace_back(std::max(from, eventOf(game.load)),
                                " game-seed " + std::to_string(game.state));
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pass, event] : events) {
        rest << pass - from + to << event << "\n";
    }
    endPass = endPass - from + to;
    const std::string path = folder + "/rest.txt";
    std::ofstream(path) << rest.str();
    return path;
}

void RunKill(Kill& kill) {
    kill.run = true;
    const Stage& stage = *kill.stage;
    TempFolder folder;
    const std::string profile = folder / "profile";
    StartFiles(stage, profile);
    const std::string label =
        std::string(stage.name) + "-" + std::to_string(kill.write.number) + "-" + kill.step;
    ProgramRun run = StageRunOf(stage, folder, profile, label);
    run.environment["ORVEX_KILL_AT_WRITE"] =
        "#" + std::to_string(kill.write.number) + ":" + kill.step;
    const int status = TimedRun(run, kill.seconds[0]);
    const std::vector<Write> writes = ReadWrites(folder / "writes.txt");
    if (status != -1 || writes.empty() || writes.back().number != kill.write.number) {
        kill.failures.push_back("the run was not killed at its write (status " +
                                std::to_string(status) + ")");
        return;
    }
    kill.killed = Read(profile);
    std::map<std::string, std::string> files;
    for (const std::string& name : FilesUnder(profile)) {
        files[name] = ReadAll(profile + "/" + name);
    }
    if (const Kill* twin = kill.twin; twin != nullptr && twin->run && twin->killed &&
                                      (twin->finish || !kill.finish) &&
                                      twin->killedFiles == files) {
        kill.shared = true;
        kill.continued = twin->continued;
        kill.end = twin->end;
        kill.endReached = twin->endReached;
        kill.tries = twin->tries;
        for (const std::string& failure : twin->failures) {
            kill.failures.push_back(failure);
        }
        return;
    }
    if (kill.step == std::string("after")) {
        kill.killedFiles = std::move(files);
    }

    ProgramRun second = SweepSession(profile, "orvex-sweep-c-" + label,
                                     Sessions("second_start.txt"), kContinueEndPass);
    second.environment["ORVEX_MESSAGE_BOX"] = "yes";
    second.errorOutput = folder / "stderr.txt";
    if (const int continued = TimedRun(second, kill.seconds[1]); continued != 0) {
        kill.failures.push_back("the next start ended with status " + std::to_string(continued) +
                                ": " + ReadAll(folder / "stderr.txt"));
        return;
    }
    kill.continued = Read(profile);
    if (!kill.finish) {
        return;
    }
    // Each try starts from the files Continue left. The first try whose end is the uninterrupted
    // run's stands; when none is, the one that lost least: a thing or a flag short is most often
    // a scripted click that missed in a start the player would not have taken, while a doubling
    // or a difference every try shows is the game's.
    const std::string continuedFiles = folder / "continued";
    fs::copy(profile, continuedFiles, fs::copy_options::recursive);
    std::set<std::string> tried; // the rests tried, by their scripts
    const auto score = [&kill](bool reached, const PlayerState& end) {
        const EndDifference difference = CompareEnds(*kill.uninterruptedEnd, end);
        return std::tuple(!reached, difference.lost.size(), difference.flags.size(),
                          difference.doubled.size());
    };
    for (int attempt = 0; attempt < kRestTries + 2 * kWalkBackTries; ++attempt) {
        ProgramRun rest = StageRunOf(stage, folder, profile, label + "-rest");
        rest.environment.erase("ORVEX_WRITES");
        int endPass = 0;
        const std::string script =
            RestOfStage(kill, *kill.writes, folder.Path(), attempt, endPass);
        if (script.empty() || !tried.insert(ReadAll(script)).second) {
            continue; // the last try's end stands
        }
        if (tried.size() > 1) {
            fs::remove_all(profile);
            fs::copy(continuedFiles, profile, fs::copy_options::recursive);
        }
        rest.environment["ORVEX_SCRIPT"] = script;
        rest.environment["ORVEX_END"] = std::to_string(endPass);
        ++kill.tries;
        if (const int restStatus = TimedRun(rest, kill.seconds[2]); restStatus != 0) {
            kill.failures.push_back("the rest of the stage ended with status " +
                                    std::to_string(restStatus));
            return;
        }
        const bool reached = EndedAtTheMainMenu(folder / "sounds.txt");
        const PlayerState end = Read(profile);
        if (!kill.end || score(reached, end) < score(kill.endReached, *kill.end)) {
            kill.endReached = reached;
            kill.end = end;
        }
        if (reached && CompareEnds(*kill.uninterruptedEnd, end).Same()) {
            return;
        }
    }
}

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
void AddKills(const StageRun& run, bool everyWrite, bool finishAll, bool ci,
              const Options& options, std::vector<Kill>& kills) {
    std::set<std::string> kinds;
    const auto [givingFrom, givingTo] = GivingGamePasses(*run.stage);
    for (const Write& write : run.writes) {
        if (write.number < options.firstWrite || write.number > options.lastWrite) {
            continue;
        }
        for (const char* step : kSteps) {
            const std::string kind = write.file + ":" + step;
            const bool first = kinds.insert(kind).second;
            const bool giving = write.pass >= givingFrom && write.pass <= givingTo &&
                                step == std::string("after");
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

// The player files each stage keeps for its end, the uninterrupted run's, held to the invariants
// without a run, and changed by a gift to show that the energy's is exact: each is read from a
// copy, as a reader sets a damaged file aside.
std::vector<std::string> KeptEndFindings(const DemoFacts& facts) {
    std::vector<std::pair<std::string, PlayerState>> ends;
    for (const Stage& stage : Stages()) {
        TempFolder folder;
        fs::copy(fs::path(ORVEX_TEST_WHOLE) / stage.name / "profile", folder / "profile",
                 fs::copy_options::recursive);
        ends.emplace_back(stage.name, Read(folder / "profile"));
    }
    std::map<std::string, int> given;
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

std::string Name(const Kill& kill) {
    return std::string(kill.stage->name) + " write " + std::to_string(kill.write.number) + " (" +
           kill.write.file + " at pass " + std::to_string(kill.write.pass) + ") " + kill.step;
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
    drawPixels = options->pixels;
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
            findings.push_back(std::string(run.stage->name) + ": the uninterrupted run: " +
                               difference);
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

    // What the program gives beyond what is picked up, as the uninterrupted runs held it: their
    // ends and the files each write of theirs left.
    std::map<std::string, int> given;
    for (const StageRun& run : stages) {
        NoteGiven(run.end, facts, given);
        // And what the stages before it gave, as its start files hold it: a stage swept alone
        // has not run them.
        if (*run.stage->after != '\0') {
            NoteGiven(Read((fs::path(ORVEX_TEST_WHOLE) / run.stage->after / "profile").string()),
                      facts, given);
        }
    }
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
        std::vector<std::string> found = kill.failures;
        bool killLost = false;
        bool killDoubled = false;
        if (kill.continued) {
            for (const std::string& broken : BrokenInvariants(*kill.continued, facts, given)) {
                found.push_back("after Continue: " + broken);
                killLost = killLost || broken.starts_with("lost");
                killDoubled = killDoubled || broken.starts_with("doubled");
            }
        }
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
        other += !killLost && !killDoubled && !found.empty() ? 1 : 0;
        shared += kill.shared ? 1 : 0;
        for (const std::string& what : found) {
            findings.push_back(Name(kill) + ": " + what);
        }
    }
    for (const std::string& finding : findings) {
        std::cout << "FOUND " << finding << "\n";
    }
    if (options->jobs == 1 && !kills.empty()) {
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
            tries += kill.shared ? 0 : kill.tries;
        }
        const double count = static_cast<double>(kills.size());
        std::printf("CPU seconds per kill: %.2f killed run, %.2f next start, %.2f rest "
                    "(%.2f per kill played on, %d runs of the rest), %.2f in all\n",
                    killed / count, next / count, rest / count,
                    finishes > 0 ? rest / finishes : 0.0, tries, (killed + next + rest) / count);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "stages " << stages.size() << ", writes " << writes << ", kills " << kills.size()
              << " (" << (options->ci ? "the suite's part" : options->finishAll
                                                               ? "every kill played on"
                                                               : "the first of each kind played on")
              << "), lost " << lost << ", doubled " << doubled << ", other differences " << other
              << ", stage ends reached " << ends << " of " << finishes << " played on, findings "
              << findings.size() << ", wall time " << static_cast<int>(wall) << " s, CPU time "
              << static_cast<int>(ChildSeconds()) << " s\n";
    if (shared > 0) {
        std::cout << shared << " kills before a write left the files of the kill after the write "
                     "before it and share its next start and rest\n";
    }
    if (stopping) {
        std::cout << "stopped: " << kills.size() << " of " << planned << " kills run\n";
        return 2;
    }
    return findings.empty() ? 0 : 1;
}
