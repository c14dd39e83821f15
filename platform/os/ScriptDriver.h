#pragma once

#include "platform/os/ScriptedInput.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The driver of a scripted run (ORVEX_DRIVER): a program that decides the run's input as it goes,
// from what the game shows, as a player would. It listens on a Unix socket of the abstract
// namespace; the game connects as it starts. At each of the driver's turns, a pass it names (the
// first is pass 1), the game tells it what it shows and waits for its answer, which places the
// events of that pass and later ones:
//   game:   "turn PASS", the report's lines, then "end"
//   driver: input-script lines (ScriptedInput.h), each at the turn's pass or later, then
//           "next PASS" (the next turn, after this one) or "done" (no more turns)
// The events then come at their passes exactly as a script's would, so that a script of every
// event the driver sent, in the order sent, plays the same run again without it.
class ScriptDriver {
public:
    ScriptDriver() = default;
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Connects to the driver listening under the name; false, with the reason, when it cannot.
    bool Connect(const std::string& name, std::string& error);
    // One turn at the pass: the report sent, the answer's events appended to events and the next
    // turn set (none after "done"). False when the driver is gone or its answer is not one (a
    // line that is no script, an event before the pass, a next turn that is not after it): the
    // run has no driver from then on.
    bool Turn(int pass, std::string_view report, std::vector<ScriptedEvent>& events,
              std::optional<int>& next);

private:
    // The next line from the driver, without its line break; false at its end.
    bool ReadLine(std::string& line);

    int socket = -1;
    std::string received; // read but not yet taken as lines
};
