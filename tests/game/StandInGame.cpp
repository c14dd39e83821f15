// A stand-in for the game in the random player's own tests: a location of a few things to click
// that takes its input as the game does (an input script, ORVEX_SCRIPT, or a driver's answers,
// ORVEX_DRIVER, through the platform's own reader of them) and tells what it shows as the game
// does, with one fault planted (ORVEX_STAND_IN_FAULT), shown only once the "lever" was taken and
// then the thing named after the fault is clicked:
//   crash    "bomb": the program ends by a signal
//   unsound  "split": the soundness record (ORVEX_SOUNDNESS) tells a second game process
//   trap     "trap": a screen opens that no key or press leaves
//   snare    "door": a mini-game opens that no key or press leaves
// One more is no fault: with "clasp", the HUD has a slot of the bar that gives a gem and takes
// it back, and "door" opens a mini-game that Escape and a press beside its board leave, but only
// while no thing is held, as some of the game's do.
// The other things do nothing. The run quits at ORVEX_END. As the game, it draws no frame at a
// pass that hands out input, and its snapshot (ORVEX_STATE) waits for the first frame drawn.

#include "platform/os/Keys.h"
#include "platform/os/ScriptDriver.h"
#include "platform/os/ScriptedInput.h"

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Thing {
    const char* name;
    const char* kind;
    int left;
    int top;
};

constexpr int kSide = 80;
constexpr Thing kSlot = {"slot", "UIInventorySlot", 400, 680};
constexpr Thing kThings[] = {
    {"lever", "GameHiddenObject", 100, 100}, {"bomb", "GameButtonX", 300, 100},
    {"split", "GameButtonX", 500, 100},      {"trap", "GameButtonX", 700, 100},
    {"stone", "GameButtonX", 100, 300},      {"shell", "GameHiddenObject", 300, 300},
    {"bell", "GameButtonX", 500, 300},       {"door", "GameButtonX", 700, 300},
};

struct World {
    std::string fault;
    bool lever = false;
    bool trapped = false;
    bool snared = false;
    bool clasped = false;
    bool gemHeld = false;
    std::string soundness; // the record's path
};

std::string Report(const World& world) {
    std::ostringstream text;
    text << "window visible 1 minimised 0 fullscreen 1 active 1\n";
    if (world.trapped) {
        text << "process ModalProc menus/trap.txt\n";
    }
    if (world.snared) {
        text << "process GameModalProc\nminigame puzzles/snare.txt\n";
    }
    if (world.clasped) {
        text << "process GameModalProc\nminigame puzzles/clasp.txt\n";
    }
    if (world.gemHeld) {
        text << "held gem\n";
    }
    text << "process GameProc\nprocess MenuProc\nlayer MainUI menus/game.txt\n";
    if (world.trapped) {
        text << "layer OverlayUI menus/trap.txt\n";
    }
    text << "location levels/stand-in.txt\n";
    for (const Thing& thing : kThings) {
        text << "offer location " << thing.kind << " " << thing.name << " " << thing.left << " "
             << thing.top << " " << thing.left + kSide << " " << thing.top + kSide << " 1 -\n";
    }
    if (world.trapped) {
        text << "offer OverlayUI UIButton stay 400 500 600 560 1 STAY\n";
    }
    if (world.snared) {
        text << "offer minigame Piece knot 400 300 480 380 1 -\n";
    }
    if (world.clasped) {
        text << "offer minigame Piece hook 400 300 480 380 1 -\n";
    }
    if (world.fault == "clasp") {
        text << "offer MainUI UIInventorySlot slot " << kSlot.left << " " << kSlot.top << " "
             << kSlot.left + kSide << " " << kSlot.top + kSide << " " << (world.gemHeld ? 0 : 1)
             << " -\n";
    }
    return text.str();
}

bool Inside(const Thing& thing, int x, int y) {
    return x >= thing.left && x <= thing.left + kSide && y >= thing.top && y <= thing.top + kSide;
}

void Press(World& world, int x, int y, int pass) {
    if (world.fault == "clasp" && Inside(kSlot, x, y)) {
        world.gemHeld = !world.gemHeld;
        return;
    }
    if (world.clasped) {
        const bool beside = y < 100 || x < 200 || x > 800;
        world.clasped = !beside || world.gemHeld;
        return;
    }
    if (world.trapped || world.snared) {
        return;
    }
    for (const Thing& thing : kThings) {
        if (!Inside(thing, x, y)) {
            continue;
        }
        const std::string name = thing.name;
        if (name == "lever") {
            world.lever = true;
        } else if (world.lever && name == "bomb" && world.fault == "crash") {
            // Not a fault the sanitizers catch and report: the run ends by the signal alone.
            std::raise(SIGABRT);
        } else if (world.lever && name == "split" && world.fault == "unsound") {
            std::ofstream(world.soundness, std::ios::app) << pass << " unsound game processes: 2\n";
        } else if (world.lever && name == "trap" && world.fault == "trap") {
            world.trapped = true;
        } else if (world.lever && name == "door" && world.fault == "snare") {
            world.snared = true;
        } else if (name == "door" && world.fault == "clasp") {
            world.clasped = true;
        }
    }
}

std::optional<int> Number(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<int>(std::atoi(value)) : std::nullopt;
}

} // namespace

int main() {
    World world;
    if (const char* fault = std::getenv("ORVEX_STAND_IN_FAULT")) {
        world.fault = fault;
    }
    if (const char* soundness = std::getenv("ORVEX_SOUNDNESS")) {
        world.soundness = soundness;
    }
    std::vector<ScriptedEvent> events;
    if (const char* script = std::getenv("ORVEX_SCRIPT")) {
        std::ifstream in(script);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        if (!ParseInputScript(text.str(), events, error)) {
            std::fprintf(stderr, "stand-in: %s\n", error.c_str());
            return 1;
        }
    }
    ScriptDriver driver;
    std::optional<int> turn;
    if (const char* name = std::getenv("ORVEX_DRIVER")) {
        std::string error;
        if (!driver.Connect(name, error)) {
            std::fprintf(stderr, "stand-in: %s\n", error.c_str());
            return 1;
        }
        turn = 1;
    }
    int statePass = 0;
    std::string statePath;
    if (const char* state = std::getenv("ORVEX_STATE")) {
        const std::string request = state;
        statePass = std::atoi(request.c_str());
        statePath = request.substr(request.find(':') + 1);
    }
    const int end = Number("ORVEX_END").value_or(1000);
    std::size_t next = 0;
    for (int pass = 1; pass <= end; ++pass) {
        if (turn == pass) {
            std::vector<ScriptedEvent> answered;
            if (!driver.Turn(pass, Report(world), answered, turn)) {
                return 0;
            }
            events.insert(events.end(), answered.begin(), answered.end());
            std::stable_sort(
                events.begin() + static_cast<std::ptrdiff_t>(next), events.end(),
                [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.pass < b.pass; });
        }
        bool handedOut = false;
        for (; next < events.size() && events[next].pass <= pass; ++next) {
            handedOut = true;
            const SyntheticEvent& event = events[next].event;
            if (event.type == SyntheticEvent::Type::ButtonDown && event.key == kKeyLeftButton) {
                Press(world, event.x, event.y, pass);
            } else if (event.type == SyntheticEvent::Type::KeyDown && event.key == kKeyEscape) {
                world.clasped = world.clasped && world.gemHeld;
            }
        }
        if (!statePath.empty() && pass >= statePass && !handedOut) {
            std::ofstream(statePath) << Report(world);
            statePath.clear();
        }
    }
    return 0;
}
