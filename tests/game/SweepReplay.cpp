/*
 * Runs the real game program as child processes for the write sweep. RunWhole plays a stage
 * uninterrupted from the files of the stage before it and gathers its writes, mini-games,
 * save-game locations, end state and differences from the kept output. RunKill plays the stage
 * killed at one step of one write, starts it again with Continue and, when asked, plays the rest
 * of the stage. Each run's program is pointed by environment variables at per-run log files in its
 * own TempFolder. Player files are read under one mutex, so these functions can be called from
 * several threads.
 */
#include "tests/game/SweepReplay.h"

#include "tests/game/ProgramRun.h"
#include "tests/game/RestOfStage.h"
#include "tests/support/TempFolder.h"
#include "world/PlayerFile.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The save folder's path below a profile folder.
constexpr const char* kSaveFolder = "Saved Games/Vostrel Games/Orvex";
// The time limit, in seconds, given to each run of a stage.
constexpr double kHungStageSeconds = 3000.0;

std::mutex readers; // the player-file readers use the game's globals
// Read by SweepSession for every run, so it should be set before runs start. While false, each run
// gets ORVEX_NO_PIXELS=1.
bool drawPixels = false;

// A run of the program as the sweep makes them.
ProgramRun SweepSession(const std::string& profile, const std::string& instance,
                        const std::string& script, int endPass) {
    ProgramRun run = ScriptedSession(DEMO_GAME_FOLDER, profile, instance, script, "", endPass);
    run.environment["ORVEX_NO_PIXELS"] = drawPixels ? "0" : "1";
    return run;
}

// A run, its CPU time added to *seconds.
int TimedRun(const ProgramRun& run, double& seconds) {
    // ChildSeconds grows only as children end, so the difference belongs to this run alone only
    // when no other child ended meanwhile.
    const double before = ChildSeconds();
    const int status = RunProgram(run);
    seconds += ChildSeconds() - before;
    return status;
}

std::string SaveFolderOf(const std::string& profile) {
    return profile + "/" + kSaveFolder;
}

// A fresh profile folder holding the player files the stage starts from.
void StartFiles(const Stage& stage, const std::string& profile) {
    fs::create_directories(profile);
    // A stage whose after is empty starts from an empty profile. Any other stage starts from a
    // copy of the kept profile of the stage named there.
    if (*stage.after != '\0') {
        fs::copy(fs::path(ORVEX_TEST_WHOLE) / stage.after / "profile", profile,
                 fs::copy_options::recursive);
    }
}

ProgramRun StageRunOf(const Stage& stage, const TempFolder& folder, const std::string& profile,
                      const std::string& label) {
    // The label becomes part of the instance name, so concurrent runs claim different
    // single-instance names.
    ProgramRun run =
        SweepSession(profile, "orvex-sweep-" + label,
                     Sessions(std::string("whole_") + stage.name + ".txt"), stage.endPass);
    run.environment["ORVEX_SOUNDS"] = folder / "sounds.txt";
    run.environment["ORVEX_WRITES"] = folder / "writes.txt";
    run.errorOutput = folder / "stderr.txt";
    run.timeLimitSeconds = kHungStageSeconds;
    return run;
}

// Each record is three whitespace-separated fields: write number, pass and file name. Reading
// stops at the first record that does not parse, a missing file gives no writes, and location is
// left empty.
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
    // Only the last music line counts, since the main menu's music starts last in every stage.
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
    // A file missing on either side shows up only here. The byte check below covers the files
    // present in both.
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

} // namespace

void SetSweepRunsDrawPixels(bool draw) {
    drawPixels = draw;
}

PlayerState ReadProfileFolder(const std::string& profile) {
    // The readers touch the game's globals, so parallel kills and stages take turns here.
    const std::lock_guard lock(readers);
    return ReadPlayerState(SaveFolderOf(profile));
}

double ChildSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    // For example, 2 seconds and 500000 microseconds give 2.5. User and system time are summed.
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string ReadAll(const std::string& path) {
    // Read in binary, so the byte-for-byte comparisons see the file exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Sessions(const std::string& name) {
    return std::string(ORVEX_TEST_SESSIONS) + "/" + name;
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
    // The program logs each mini-game's load and end here. The loop below parses that log.
    run.environment["ORVEX_MINI_GAMES"] = folder / "mini_games.txt";
    const int status = RunProgram(run);
    result.writes = ReadWrites(folder / "writes.txt");
    {
        std::istringstream games(ReadAll(folder / "mini_games.txt"));
        int pass = 0;
        std::string what;
        // A "load" record carries the generator's state after the pass and opens a new MiniGame.
        // An "end" record closes the latest one, and an "end" with no load before it is dropped.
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
        // A save game's copy is named by its write number, so write 7 is read from "7.0.sav" in
        // the written folder.
        if (write.file == "0.sav") {
            const std::lock_guard lock(readers);
            write.location =
                SaveGameLocation(written + "/" + std::to_string(write.number) + ".0.sav");
        }
    }
    // Both a zero status and the main menu's music being last are needed to count as a full stage.
    result.ended = status == 0 && EndedAtTheMainMenu(folder / "sounds.txt");
    result.end = ReadProfileFolder(profile);
    result.differences = DifferencesFromKept(stage, profile, folder / "sounds.txt");
    return result;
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
    // Stands for the killed run's CPU time.
    const int status = TimedRun(run, kill.seconds[0]);
    const std::vector<Write> writes = ReadWrites(folder / "writes.txt");
    // A killed run is expected to return -1, and its last logged write must be the target.
    // Otherwise the kill did not happen where planned and nothing further is run.
    if (status != -1 || writes.empty() || writes.back().number != kill.write.number) {
        kill.failures.push_back("the run was not killed at its write (status " +
                                std::to_string(status) + ")");
        return;
    }
    kill.killed = ReadProfileFolder(profile);
    std::map<std::string, std::string> files;
    for (const std::string& name : FilesUnder(profile)) {
        files[name] = ReadAll(profile + "/" + name);
    }
    // The twin is used only when it has already run and was killed, when it went at least as far
    // (it finished, or this kill does not need to), and when its files match byte for byte. Then
    // this kill takes the twin's results, failures included, without any runs of its own.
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
    // Only "after" kills keep their files, since only they serve as twins.
    if (kill.step == std::string("after")) {
        kill.killedFiles = std::move(files);
    }

    ProgramRun second = SweepSession(profile, "orvex-sweep-c-" + label,
                                     Sessions("second_start.txt"), kContinueEndPass);
    second.environment["ORVEX_MESSAGE_BOX"] = "yes";
    second.errorOutput = folder / "stderr.txt";
    // A failed next start ends the kill and records the program's error output.
    if (const int continued = TimedRun(second, kill.seconds[1]); continued != 0) {
        kill.failures.push_back("the next start ended with status " + std::to_string(continued) +
                                ": " + ReadAll(folder / "stderr.txt"));
        return;
    }
    kill.continued = ReadProfileFolder(profile);
    if (!kill.finish) {
        return;
    }
    // Each try starts from the files Continue left. The first try whose end is the uninterrupted
    // run's stands; when none is, the one that lost least: a thing or a flag short is most often
    // a scripted click that missed in a start the player would not have taken, while a doubling
    // or a difference every try shows is the game's.
    const std::string continuedFiles = folder / "continued";
    // A snapshot of the files Continue left. It is restored before every try after the first, so
    // each try starts from the same place.
    fs::copy(profile, continuedFiles, fs::copy_options::recursive);
    std::set<std::string> tried; // the rests tried, by their scripts
    // Tuples compare in order: reaching the menu first (hence !reached, so false ranks best), then
    // the counts of lost items, flags and doubles. For example, (0,1,0,0) beats (0,2,0,0) and any
    // tuple starting with 1.
    const auto score = [&kill](bool reached, const PlayerState& end) {
        const EndDifference difference = CompareEnds(*kill.uninterruptedEnd, end);
        return std::tuple(!reached, difference.lost.size(), difference.flags.size(),
                          difference.doubled.size());
    };
    for (int attempt = 0; attempt < kRestOfStageTries; ++attempt) {
        ProgramRun rest = StageRunOf(stage, folder, profile, label + "-rest");
        // The rest's writes are not logged.
        rest.environment.erase("ORVEX_WRITES");
        int endPass = 0;
        const std::string script = RestOfStage(kill, *kill.writes, folder.Path(), attempt, endPass);
        // An empty script, or one with the same text as a script already tried, is skipped and
        // leaves the current best end as it is.
        if (script.empty() || !tried.insert(ReadAll(script)).second) {
            continue; // the last try's end stands
        }
        // The first distinct try runs on the files Continue left. Every later one needs them put
        // back.
        if (tried.size() > 1) {
            fs::remove_all(profile);
            fs::copy(continuedFiles, profile, fs::copy_options::recursive);
        }
        rest.environment["ORVEX_SCRIPT"] = script;
        rest.environment["ORVEX_END"] = std::to_string(endPass);
        ++kill.tries;
        // A rest that fails ends the kill. Any end kept from an earlier try stays.
        if (const int restStatus = TimedRun(rest, kill.seconds[2]); restStatus != 0) {
            kill.failures.push_back("the rest of the stage ended with status " +
                                    std::to_string(restStatus));
            return;
        }
        // Every try writes the same sounds.txt, so this reads the try that just ran.
        const bool reached = EndedAtTheMainMenu(folder / "sounds.txt");
        const PlayerState end = ReadProfileFolder(profile);
        // The first completed try is always kept. A later one replaces it only when it scores
        // strictly lower.
        if (!kill.end || score(reached, end) < score(kill.endReached, *kill.end)) {
            kill.endReached = reached;
            kill.end = end;
        }
        if (reached && CompareEnds(*kill.uninterruptedEnd, end).Same()) {
            return;
        }
    }
}
