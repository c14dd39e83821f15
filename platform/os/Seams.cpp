/*
 * Holds the one PlatformSeams object and fills it from ORVEX_ environment variables that shape
 * test runs: desktop size, message-box answers, seeds, screenshots, recorded reports, a scripted
 * run and a file-write observer. ReadSeamsFromEnvironment parses each variable in turn, collecting
 * the names of those it cannot use instead of stopping, and wires the results into the seams, the
 * write observer and InstallScriptedRun. The Note functions are the points where the game reaches
 * the optional hooks, each doing nothing when its hook is unset.
 */
#include "platform/os/Seams.h"

#include "platform/os/DiskFiles.h"
#include "platform/os/ScriptDriver.h"
#include "platform/os/ScriptedInput.h"

#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The single seams object; ResetSeams replaces it whole.
PlatformSeams seams;

// "WxH" or "WxHr", each side 1..65535.
std::optional<DesktopMode> ParseDesktop(const char* text) {
    DesktopMode mode;
    char* end = nullptr;
    // Example: "1920x1080r" gives width 1920 ending at 'x' and height 1080 ending at 'r', which
    // sets rotated, then the text must end. strtol accepts leading spaces and a sign; a negative
    // side fails the range check.
    const long width = std::strtol(text, &end, 10);
    if (end == text || *end != 'x') {
        return std::nullopt;
    }
    const char* heightText = end + 1;
    const long height = std::strtol(heightText, &end, 10);
    if (end == heightText || width < 1 || height < 1 || width > 65535 || height > 65535) {
        return std::nullopt;
    }
    if (*end == 'r') {
        mode.rotated = true;
        ++end;
    }
    if (*end != '\0') {
        return std::nullopt;
    }
    mode.width = static_cast<int>(width);
    mode.height = static_cast<int>(height);
    return mode;
}

std::optional<MessageBoxAnswer> ParseAnswer(const char* text) {
    if (std::strcmp(text, "ok") == 0) {
        return MessageBoxAnswer::Ok;
    }
    if (std::strcmp(text, "yes") == 0) {
        return MessageBoxAnswer::Yes;
    }
    if (std::strcmp(text, "no") == 0) {
        return MessageBoxAnswer::No;
    }
    return std::nullopt;
}

constexpr std::size_t kMaxScriptSize = 1 << 20;

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, Number low, Number high) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    // Both bounds are inclusive, and an empty text fails as well as one with anything after the
    // number.
    if (text.empty() || failure != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// "PASS:FILE" requests separated by ';' (screenshots, state snapshots).
std::optional<std::vector<PlatformSeams::ScreenshotRequest>>
ParseScreenshots(std::string_view text) {
    std::vector<PlatformSeams::ScreenshotRequest> requests;
    while (true) {
        const std::size_t end = text.find(';');
        const std::string_view one = text.substr(0, end);
        const std::size_t colon = one.find(':');
        // Each request needs a colon and a nonempty file name; an empty text or a trailing ';'
        // leaves an empty request, which fails.
        if (colon == std::string_view::npos || colon + 1 == one.size()) {
            return std::nullopt;
        }
        const std::optional<int> pass = ParseNumber(one.substr(0, colon), 1, INT_MAX);
        if (!pass) {
            return std::nullopt;
        }
        // Example: "30:a.png;90:b.png" gives requests at passes 30 and 90.
        requests.push_back({*pass, std::string(one.substr(colon + 1)), false});
        if (end == std::string_view::npos) {
            return requests;
        }
        text.remove_prefix(end + 1);
    }
}

struct KillAtWrite {
    int pass = 0;
    std::string fileName; // empty: the write is named by its number
    int number = 0;       // counted from 1 over every file's writes in the run
    FileWriteStep step = FileWriteStep::Before;
};

// "PASS:NAME:STEP", the name without a folder, or "#N:STEP".
std::optional<KillAtWrite> ParseKillAtWrite(std::string_view text) {
    // The step follows the last colon, so a name holding colons of its own lands between the first
    // and the last.
    const std::size_t first = text.find(':');
    const std::size_t last = text.rfind(':');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    KillAtWrite kill;
    const std::string_view step = text.substr(last + 1);
    if (step == "before") {
        kill.step = FileWriteStep::Before;
    } else if (step == "temporary") {
        kill.step = FileWriteStep::Temporary;
    } else if (step == "after") {
        kill.step = FileWriteStep::After;
    } else {
        return std::nullopt;
    }
    if (text.starts_with('#')) {
        // For "#5:after" the first and last colon are the same one and the number is the text
        // between '#' and it; a second colon fails.
        const std::optional<int> number = ParseNumber(text.substr(1, first - 1), 1, INT_MAX);
        if (!number || first != last) {
            return std::nullopt;
        }
        kill.number = *number;
        return kill;
    }
    if (first == last) {
        return std::nullopt;
    }
    // A named kill accepts pass 0, so it can strike from the start. The name may not hold '/',
    // because it is compared only with the file-name part of a write's path.
    const std::optional<int> pass = ParseNumber(text.substr(0, first), 0, INT_MAX);
    kill.fileName = std::string(text.substr(first + 1, last - first - 1));
    if (!pass || kill.fileName.empty() || kill.fileName.find('/') != std::string::npos) {
        return std::nullopt;
    }
    kill.pass = *pass;
    return kill;
}

// The record a variable names: a file that receives "PASS TEXT" for each line told, flushed as
// it is written so that a run that ends badly still shows what came before. Null without the
// variable, and with the variable named in malformed when the file cannot be opened.
std::function<void(std::string_view line)> PassRecord(const char* variable,
                                                      std::vector<std::string>& malformed) {
    const char* path = std::getenv(variable);
    if (path == nullptr) {
        return {};
    }
    // The shared_ptr lets the returned function be copied while the file stays open until the last
    // copy goes; the deleter also handles a failed open.
    std::shared_ptr<std::FILE> file(std::fopen(path, "w"), [](std::FILE* open) {
        if (open != nullptr) {
            std::fclose(open);
        }
    });
    if (!file) {
        malformed.emplace_back(variable);
        return {};
    }
    return [file](std::string_view line) {
        // Each line is stamped with the pass at the moment it is told.
        std::fprintf(file.get(), "%d %.*s\n", Seams().pass, static_cast<int>(line.size()),
                     line.data());
        std::fflush(file.get());
    };
}

std::string_view FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // The text after the last '/', or the whole path when it has none; the view points into path.
    return slash == std::string::npos ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
}

} // namespace

PlatformSeams& Seams() {
    return seams;
}

void ResetSeams() {
    seams = PlatformSeams();
    // The write observer lives outside the seams, so it is cleared on its own.
    SetFileWriteObserver(nullptr);
}

std::vector<std::string> ReadSeamsFromEnvironment() {
    std::vector<std::string> malformed;
    if (const char* desktop = std::getenv("ORVEX_DESKTOP")) {
        if (const std::optional<DesktopMode> mode = ParseDesktop(desktop)) {
            seams.desktop = mode;
        } else {
            malformed.emplace_back("ORVEX_DESKTOP");
        }
    }
    if (const char* answer = std::getenv("ORVEX_MESSAGE_BOX")) {
        if (std::strcmp(answer, "alt+enter") == 0) {
            // "alt+enter" answers yes and also marks that alt+enter gave the answer.
            seams.messageBoxAnswer = MessageBoxAnswer::Yes;
            seams.messageBoxAltEnter = true;
        } else if (const std::optional<MessageBoxAnswer> parsed = ParseAnswer(answer)) {
            seams.messageBoxAnswer = parsed;
        } else {
            malformed.emplace_back("ORVEX_MESSAGE_BOX");
        }
    }
    if (const char* name = std::getenv("ORVEX_INSTANCE")) {
        // A name that is set but empty counts as malformed.
        if (*name != '\0') {
            seams.instanceName = name;
        } else {
            malformed.emplace_back("ORVEX_INSTANCE");
        }
    }
    if (const char* seed = std::getenv("ORVEX_SEED")) {
        if (const auto value = ParseNumber<uint32_t>(seed, 0, UINT32_MAX)) {
            seams.randomSeed = value;
        } else {
            malformed.emplace_back("ORVEX_SEED");
        }
    }
    if (const char* requests = std::getenv("ORVEX_SCREENSHOT")) {
        if (auto parsed = ParseScreenshots(requests)) {
            seams.screenshots = std::move(*parsed);
        } else {
            malformed.emplace_back("ORVEX_SCREENSHOT");
        }
    }
    if (const char* requests = std::getenv("ORVEX_STATE")) {
        if (auto parsed = ParseScreenshots(requests)) {
            seams.stateSnapshots = std::move(*parsed);
        } else {
            malformed.emplace_back("ORVEX_STATE");
        }
    }
    if (const char* end = std::getenv("ORVEX_END")) {
        if (std::strcmp(end, "first-frame") == 0) {
            seams.endAfterFirstFrame = true;
        } else if (const auto pass = ParseNumber(std::string_view(end), 1, INT_MAX)) {
            seams.endPass = pass;
        } else {
            malformed.emplace_back("ORVEX_END");
        }
    }
    // A switch: "1" on, "0" off.
    const auto readSwitch = [&malformed](const char* name, bool& on) {
        if (const char* value = std::getenv(name)) {
            if (std::strcmp(value, "1") == 0) {
                on = true;
            } else if (std::strcmp(value, "0") != 0) {
                malformed.emplace_back(name);
            }
        }
    };
    bool stepClock = false;
    readSwitch("ORVEX_STEP_CLOCK", stepClock);
    readSwitch("ORVEX_NO_PIXELS", seams.noPixels);
    readSwitch("ORVEX_PIXELS_ON_READ", seams.pixelsOnRead);
    readSwitch("ORVEX_DRAW_AS_ASKED", seams.drawAsAsked);
    std::vector<ScriptedEvent> events;
    bool scripted = false;
    if (const char* script = std::getenv("ORVEX_SCRIPT")) {
        std::string text;
        std::string error;
        // The script is read with a 1 MiB limit. A missing file is reported in its own words;
        // other failures carry the reader's or the parser's reason, a parse error naming its line.
        const FileRead read = ReadRegularFile(script, kMaxScriptSize, text, error);
        if (read == FileRead::Read && ParseInputScript(text, events, error)) {
            scripted = true;
        } else {
            malformed.push_back("ORVEX_SCRIPT: " +
                                (read == FileRead::Missing ? std::string("no such file") : error));
        }
    }
    if (auto record = PassRecord("ORVEX_SOUNDS", malformed)) {
        // Sound lines are recorded as "KIND NAME" after the pass.
        seams.soundStarted = [record](std::string_view kind, std::string_view name) {
            record(std::string(kind) + " " + std::string(name));
        };
    }
    if (auto record = PassRecord("ORVEX_MINI_GAMES", malformed)) {
        seams.miniGameReport = std::move(record);
    }
    if (auto record = PassRecord("ORVEX_WINDOW_STATE", malformed)) {
        seams.windowReport = std::move(record);
    }
    if (auto record = PassRecord("ORVEX_SOUNDNESS", malformed)) {
        seams.soundnessReport = std::move(record);
    }
    std::unique_ptr<ScriptDriver> driver;
    if (const char* name = std::getenv("ORVEX_DRIVER")) {
        driver = std::make_unique<ScriptDriver>();
        std::string error;
        if (!driver->Connect(name, error)) {
            malformed.push_back("ORVEX_DRIVER: " + error);
            // A driver that cannot be reached is dropped, and the run goes on as if none were
            // named.
            driver.reset();
        }
    }
    std::optional<KillAtWrite> kill;
    if (const char* request = std::getenv("ORVEX_KILL_AT_WRITE")) {
        kill = ParseKillAtWrite(request);
        if (!kill) {
            malformed.emplace_back("ORVEX_KILL_AT_WRITE");
        }
    }
    std::shared_ptr<std::FILE> writes;
    if (const char* record = std::getenv("ORVEX_WRITES")) {
        writes.reset(std::fopen(record, "w"), [](std::FILE* open) {
            if (open != nullptr) {
                std::fclose(open);
            }
        });
        if (!writes) {
            malformed.emplace_back("ORVEX_WRITES");
        }
    }
    std::string written;
    if (const char* folder = std::getenv("ORVEX_WRITTEN")) {
        written = folder;
        std::error_code error;
        // The folder must already exist; with an error code, is_directory gives false instead of
        // throwing.
        if (written.empty() || !std::filesystem::is_directory(written, error)) {
            malformed.emplace_back("ORVEX_WRITTEN");
            written.clear();
        }
    }
    // kill is copied into the observer below; this flag tells the install check at the end that a
    // kill needs passes counted.
    const bool killAtWrite = kill.has_value();
    if (kill || writes || !written.empty()) {
        // The observer keeps its own write count, starting at 0 and raised at each Before step, so
        // the copy, the record and a kill by number all use the number of the latest write begun.
        SetFileWriteObserver(
            [kill, writes, written, number = 0](const std::string& path,
                                                FileWriteStep step) mutable {
                const std::string_view name = FileNameOf(path);
                if (step == FileWriteStep::After && !written.empty()) {
                    // A copy that cannot be made is missing from the folder, which its reader
                    // tells; the run goes on as ever.
                    std::error_code error;
                    // Copies are named "N.NAME": the third write of the run, of config.txt,
                    // becomes "3.config.txt", so repeated writes of one file each keep a copy.
                    std::filesystem::copy_file(
                        path, written + "/" + std::to_string(number) + "." + std::string(name),
                        std::filesystem::copy_options::overwrite_existing, error);
                }
                if (step == FileWriteStep::Before) {
                    ++number;
                    if (writes) {
                        // Flushed at once: the record outlives a kill at this very write.
                        std::fprintf(writes.get(), "%d %d %.*s\n", number, Seams().pass,
                                     static_cast<int>(name.size()), name.data());
                        std::fflush(writes.get());
                    }
                }
                if (!kill || step != kill->step) {
                    return;
                }
                // A named kill strikes at the first write of that file at its pass or later, at
                // the chosen step; a numbered kill at that write's step. SIGKILL cannot be caught,
                // so the program ends with no cleanup.
                const bool named =
                    kill->number == 0 && Seams().pass >= kill->pass && name == kill->fileName;
                if (named || (kill->number != 0 && number == kill->number)) {
                    std::raise(SIGKILL);
                }
            });
    }
    // Passes are counted whenever something is placed by them.
    if (scripted || stepClock || seams.endPass || !seams.screenshots.empty() ||
        !seams.stateSnapshots.empty() || killAtWrite || driver) {
        // Any feature placed by pass installs the scripted run, even with no script, so that
        // passes are counted.
        InstallScriptedRun(std::move(events), stepClock, std::move(driver));
    }
    return malformed;
}

void NoteMiniGameLoading() {
    PlatformSeams& seams = Seams();
    // std::exchange takes the seed and clears it, so a game-seed applies to one load only, and is
    // cleared even when no reseed hook is set.
    if (const std::optional<uint32_t> seed = std::exchange(seams.miniGameSeed, std::nullopt);
        seed && seams.reseed) {
        seams.reseed(*seed);
    }
    if (seams.miniGameReport && seams.randomState) {
        // Reported after any reseed above, so the state recorded is the one the mini-game starts
        // from.
        seams.miniGameReport("load " + std::to_string(seams.randomState()));
    }
}

void NoteMiniGameEnded() {
    if (Seams().miniGameReport) {
        Seams().miniGameReport("end");
    }
}

void NoteSoundStarted(std::string_view kind, std::string_view name) {
    if (Seams().soundStarted) {
        Seams().soundStarted(kind, name);
    }
}
