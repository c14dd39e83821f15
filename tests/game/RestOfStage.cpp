#include "tests/game/RestOfStage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The passes Continue's location is given before a click that opens a game or a menu is played
// again in it.
constexpr int kSettlePasses = 60;
// The stepped clock moves 1/60 s a pass, rounded to its microsecond counter and its millisecond
// clock: the steps it takes repeat every 3 passes (50 ms). The rest of a stage is moved by a
// multiple of that, so that each pass of it sees the steps of the clock the uninterrupted run's
// pass saw: a fade or a delay that ends a pass sooner or later in another phase would open a
// game after other passes of the location's random draws, and lay it out other than its seed.
constexpr int kClockCyclePasses = 3;

} // namespace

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
                const auto next =
                    std::find_if(lines.begin(), lines.end(),
                                 [&game](const auto& line) { return line.first > game.end; });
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
        const int written = attempt == 2            ? last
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
    if (from < 0 || attempt >= kRestOfStageTries) {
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
