/*
 * Parses input scripts into pass-stamped events and installs an event source that hands them out
 * as the main loop passes. ParseInputScript reads the text line by line through ParseLine, which
 * expands shorthand lines (click, key, type) into several timed events, then sorts them stably by
 * pass. InstallScriptedRun keeps the events, an optional stepped clock and an optional driver in
 * one static ScriptedRun. The installed source counts passes, steps the clock, lets the driver add
 * events, then hands out every event due by the current pass, sending seeds to the seams and the
 * rest to the latest window.
 */
#include "platform/os/ScriptedInput.h"

#include "platform/os/Clock.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"
#include "platform/os/ScriptDriver.h"
#include "platform/os/Window.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <memory>

namespace {

// Passes between a button or key going down and up again.
constexpr int kHoldPasses = 4;
// Spacing between successive keys of a "type" line; being larger than kHoldPasses, each key is up
// again before the next goes down.
constexpr int kTypePasses = 8;
// Upper bound for a line's pass, leaving room for the hold and typing offsets added to it without
// int overflow.
constexpr int kMaxPass = INT_MAX / 2;
constexpr int kMaxCoordinate = 32767;
// One step of a 60-per-second clock, added at each pass when the clock is stepped.
constexpr double kStepSeconds = 1.0 / 60.0;

using Type = SyntheticEvent::Type;

// Splits on runs of whitespace, so leading, trailing and repeated spaces or tabs never give empty
// words; the views point into line and last only as long as it does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) {
            ++at;
        }
        std::size_t end = at;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) {
            ++end;
        }
        if (end > at) {
            words.push_back(line.substr(at, end - at));
        }
        at = end;
    }
    return words;
}

// from_chars must consume the whole word: "12x", "" and "+3" fail, as does a value outside
// low..high.
bool Number(std::string_view word, int low, int high, int& value) {
    const char* end = word.data() + word.size();
    const auto [stop, failure] = std::from_chars(word.data(), end, value);
    return failure == std::errc() && stop == end && value >= low && value <= high;
}

// Named keys are tried first, then one letter or digit as its uppercase character code ("a" gives
// the code of 'A'), then a decimal code; so "7" is the digit's character, not code 7.
bool KeyCode(std::string_view word, int& key) {
    struct Named {
        std::string_view name;
        int key;
    };
    static constexpr Named kNames[] = {{"enter", 13},    {"escape", 27}, {"space", 32},
                                       {"backspace", 8}, {"alt", 18},    {"shift", 16},
                                       {"control", 17},  {"f4", 115}};
    for (const Named& named : kNames) {
        if (word == named.name) {
            key = named.key;
            return true;
        }
    }
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        key = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    return Number(word, 1, 255, key);
}

SyntheticEvent Make(Type type, int key = 0, int x = 0, int y = 0) {
    SyntheticEvent event;
    event.type = type;
    event.key = key;
    event.x = x;
    event.y = y;
    return event;
}

// Reads one line's events; the reason when it cannot.
std::string ParseLine(std::string_view line, std::vector<ScriptedEvent>& events) {
    const std::vector<std::string_view> words = Words(line);
    int pass = 0;
    // Example: "120 click 40 50" gives pass 120 and the event word "click"; a line with only a
    // number, or a pass of 0, fails here.
    if (words.size() < 2 || !Number(words[0], 1, kMaxPass, pass)) {
        return "expected a pass number from 1 and an event";
    }
    const std::string_view what = words[1];
    auto add = [&](int at, SyntheticEvent event) { events.push_back({at, event, std::nullopt}); };
    // Exactly four words are required, so anything after X and Y fails the line.
    auto point = [&](int& x, int& y) {
        return words.size() == 4 && Number(words[2], -kMaxCoordinate, kMaxCoordinate, x) &&
               Number(words[3], -kMaxCoordinate, kMaxCoordinate, y);
    };
    int x = 0;
    int y = 0;
    int key = 0;
    if (what == "move" || what == "down" || what == "up" || what == "rdown" || what == "rup" ||
        what == "click") {
        if (!point(x, y)) {
            return "expected X and Y";
        }
        if (what == "move") {
            add(pass, Make(Type::MouseMove, 0, x, y));
        } else if (what == "click") {
            // The move comes first so the pointer is at the spot before the press. Example: "10
            // click 5 6" gives a move and a down at pass 10 and an up at pass 14.
            add(pass, Make(Type::MouseMove, 0, x, y));
            add(pass, Make(Type::ButtonDown, kKeyLeftButton, x, y));
            add(pass + kHoldPasses, Make(Type::ButtonUp, kKeyLeftButton, x, y));
        } else {
            // Among this branch's words only "rdown" and "rup" begin with 'r'.
            const int button = what[0] == 'r' ? kKeyRightButton : kKeyLeftButton;
            const bool down = what == "down" || what == "rdown";
            add(pass, Make(down ? Type::ButtonDown : Type::ButtonUp, button, x, y));
        }
        return {};
    }
    if (what == "keydown" || what == "keyup" || what == "key") {
        if (words.size() != 3 || !KeyCode(words[2], key)) {
            return "expected one key";
        }
        if (what != "keyup") {
            add(pass, Make(Type::KeyDown, key));
        }
        if (what != "keydown") {
            // "key" gives a down at the pass and an up kHoldPasses later; "keydown" and "keyup"
            // each give only their own event, at the pass.
            add(what == "key" ? pass + kHoldPasses : pass, Make(Type::KeyUp, key));
        }
        return {};
    }
    if (what == "type") {
        // The text comes from the raw line rather than from words, so spaces inside it survive;
        // only one character after "type" is skipped, so further leading spaces are typed.
        const std::size_t start = line.find("type") + 4;
        std::string_view text = start < line.size() ? line.substr(start + 1) : std::string_view();
        int at = pass;
        for (const char c : text) {
            // A '\r' from a file with CRLF line ends is skipped rather than rejected.
            if (c == '\r') {
                continue;
            }
            if (c != ' ' && !std::isalnum(static_cast<unsigned char>(c))) {
                return "type takes letters, digits and spaces";
            }
            key = c == ' ' ? 32 : std::toupper(static_cast<unsigned char>(c));
            add(at, Make(Type::KeyDown, key));
            add(at + kHoldPasses, Make(Type::KeyUp, key));
            // Example: "5 type ab" gives A down at 5 and up at 9, then B down at 13 and up at 17.
            at += kTypePasses;
        }
        return {};
    }
    if (what == "seed" || what == "game-seed") {
        // Parsed as uint32_t, so the whole unsigned range is accepted and a negative number fails.
        uint32_t seed = 0;
        const std::string_view number = words.size() == 3 ? words[2] : std::string_view();
        const auto [stop, failure] =
            std::from_chars(number.data(), number.data() + number.size(), seed);
        if (number.empty() || failure != std::errc() || stop != number.data() + number.size()) {
            return "expected a seed from 0 to 4294967295";
        }
        // The entry carries an empty event; the event source recognises it by its seed and never
        // hands it to a window.
        events.push_back({pass, SyntheticEvent{}, seed, what == "game-seed"});
        return {};
    }
    if (what == "wheel") {
        if (words.size() != 3 || !Number(words[2], -100, 100, y)) {
            return "expected a number of notches";
        }
        // The notches travel in the event's y field.
        add(pass, Make(Type::Wheel, 0, 0, y));
        return {};
    }
    struct Plain {
        std::string_view name;
        Type type;
    };
    static constexpr Plain kPlain[] = {{"focus-lost", Type::FocusLost},
                                       {"focus-gained", Type::FocusGained},
                                       {"leave", Type::MouseLeave},
                                       {"close", Type::Close}};
    for (const Plain& plain : kPlain) {
        // These take no argument: "3 close now" falls through to the unknown event.
        if (what == plain.name && words.size() == 2) {
            add(pass, Make(plain.type));
            return {};
        }
    }
    return "unknown event";
}

// The state the installed event source reads and changes at each pass. Events before next have
// been handed out; those from next on are sorted by pass.
struct ScriptedRun {
    std::vector<ScriptedEvent> events;
    std::size_t next = 0;
    bool stepClock = false;
    ManualClock clock;
    std::unique_ptr<ScriptDriver> driver;
    std::optional<int> driverTurn;
};

// The driver's turn at this pass: what the game shows told, and the events it answers placed
// among those still to come, after the ones already placed at the same pass (as a script that
// lists them in the order sent places them). A driver that is gone or answers nonsense leaves
// the run, which then ends: nobody decides its input any more.
void DriverTurn(ScriptedRun& run, int pass) {
    // Acts only at the exact pass the driver named and while it is still connected; an empty
    // driverTurn after "done" never matches a pass.
    if (!run.driver || run.driverTurn != pass) {
        return;
    }
    const PlatformSeams& seams = Seams();
    const std::string report = seams.driverReport ? seams.driverReport() : std::string();
    std::vector<ScriptedEvent> answered;
    if (!run.driver->Turn(pass, report, answered, run.driverTurn)) {
        // With the driver gone, every later call returns at the check above.
        run.driver.reset();
        PostQuitMessage(0);
        return;
    }
    run.events.insert(run.events.end(), answered.begin(), answered.end());
    // Only the part not yet handed out is re-sorted. The stable sort keeps events already placed
    // at a pass ahead of the newly appended ones, and since the answer's events are at this pass
    // or later, none lands before next.
    std::stable_sort(
        run.events.begin() + static_cast<std::ptrdiff_t>(run.next), run.events.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.pass < b.pass; });
}

} // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptedEvent>& events,
                      std::string& error) {
    std::vector<ScriptedEvent> parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break is taken whole. lineNumber also counts skipped lines,
        // so an error names the line as it stands in the text.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t first = line.find_first_not_of(" \t\r");
        // Lines of only spaces, tabs or '\r', and lines whose first other character is '#', are
        // skipped.
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        const std::string reason = ParseLine(line, parsed);
        if (!reason.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    // Stable, so events of one pass keep the text's order, as a click's move before its press
    // needs.
    std::stable_sort(
        parsed.begin(), parsed.end(),
        [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.pass < b.pass; });
    // events is replaced only on success; on failure it keeps what it held.
    events = std::move(parsed);
    return true;
}

void InstallScriptedRun(std::vector<ScriptedEvent> events, bool stepClock,
                        std::unique_ptr<ScriptDriver> driver) {
    // Lives for the rest of the run: the clock must outlast every reader.
    static std::unique_ptr<ScriptedRun> run;
    // The old clock source is cleared before the assignment below frees the old run, so the clock
    // pointer never names a destroyed clock.
    SetClockSource(nullptr);
    run = std::make_unique<ScriptedRun>();
    run->events = std::move(events);
    run->stepClock = stepClock;
    run->driver = std::move(driver);
    if (run->driver) {
        // A driver's first turn is pass 1.
        run->driverTurn = 1;
    }
    if (stepClock) {
        SetClockSource(&run->clock);
    }
    // The source raises the count before anything else, so its first call is pass 1.
    Seams().pass = 0;
    // The lambda holds a plain pointer into the static run, which stays alive until the next
    // install replaces both.
    Seams().eventSource = [state = run.get()](std::vector<SyntheticEvent>& out) {
        PlatformSeams& seams = Seams();
        ++seams.pass;
        if (state->stepClock) {
            state->clock.AdvanceSeconds(kStepSeconds);
        }
        DriverTurn(*state, seams.pass);
        // Every event with a pass at or before the current one is due, so the loop takes all of
        // them, in sorted order, and advances next past each.
        while (state->next < state->events.size() &&
               state->events[state->next].pass <= seams.pass) {
            const ScriptedEvent& due = state->events[state->next++];
            // A game-seed is kept for the next mini-game load rather than applied now.
            if (due.seed && due.atMiniGame) {
                seams.miniGameSeed = due.seed;
                continue;
            }
            if (due.seed) {
                if (seams.reseed) {
                    seams.reseed(*due.seed);
                }
                continue;
            }
            SyntheticEvent event = due.event;
            event.window = LatestWindow();
            // With no window yet, the event is dropped but still counts as handed out.
            if (event.window != nullptr) {
                out.push_back(event);
            }
        }
        // Checked after the end pass's events are handed out.
        if (seams.endPass && seams.pass == *seams.endPass) {
            PostQuitMessage(0);
        }
    };
}

void InstallScriptedRun(std::vector<ScriptedEvent> events, bool stepClock) {
    InstallScriptedRun(std::move(events), stepClock, nullptr);
}
