#pragma once

// The random player's end of a driven run of the program (ORVEX_DRIVER, see
// platform/os/ScriptDriver.h): a socket of the abstract namespace that the program connects to as
// it starts, its reports at each turn, and the answers.

#include <string>

class PlayDriver {
public:
    // Listens under a name of its own (the process's id and a count).
    PlayDriver();
    ~PlayDriver();
    PlayDriver(const PlayDriver&) = delete;
    PlayDriver& operator=(const PlayDriver&) = delete;

    // What ORVEX_DRIVER names; empty when no socket could be made.
    const std::string& Name() const { return name; }

    enum class Heard {
        Report, // a turn's report
        Ended,  // the program closed its end: it ended, or will
        Hung,   // nothing within the time: a pass that does not end
    };
    // The program's next report, waited for at most that long: its pass and its lines (without
    // "turn" and "end"). The first call takes the program's connection. The program's process
    // is watched meanwhile (not reaped), so that one that ended before it connected is Ended.
    Heard Next(int pid, double seconds, int& pass, std::string& report);
    // Sends the answer to the last report; false when the program is gone.
    bool Answer(const std::string& text);

private:
    // Waits until the handle can be read, or the time is out, or the process ended; true when it
    // can be read.
    bool WaitReadable(int handle, int pid, double seconds, bool& ended);

    std::string name;
    int listening = -1;
    int connection = -1;
    std::string received;
};
