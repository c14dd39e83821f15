#pragma once

// Runs the real orvexgame as a child process: in a folder, with environment variables added to
// the test's own (a scripted run), headless, and ended by force when it outlives a time limit.

#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Only a guard against a hung run: far beyond what a run takes under sanitizers on a busy
// two-core machine, or beside the other suites of the test command, so that it never decides a
// test that works.
constexpr double kHungRunSeconds = 1200.0;

struct ProgramRun {
    std::string program; // the program to run; empty: the build's orvexgame
    std::string folder;  // the current folder of the run
    // Added to (or, with nothing, removed from) the test's environment.
    std::map<std::string, std::optional<std::string>> environment;
    // When set, the file that receives the program's standard error.
    std::string errorOutput;
    double timeLimitSeconds = kHungRunSeconds;
    // The run records whether the state it shows is sound at every frame (ORVEX_SOUNDNESS, see
    // SoundStateFaults), and RunProgram fails it when it ever was not. Set for every scripted
    // session; a run that names ORVEX_SOUNDNESS itself reads its record itself.
    bool holdSoundness = false;
};

// What RunProgram returns for a run whose state was not sound at some frame, whatever its own
// exit status (which it prints on standard error with the faults and their passes).
constexpr int kUnsoundRun = -2;

// A run of a session script as the program runs take it: on the game folder and the profile
// folder, the instance name made unique to this test process, the seed 1 and the stepped clock,
// no message box (one would be a failure), ending at the pass; screenshots "PASS:FILE;..." if any;
// its state held sound throughout.
ProgramRun ScriptedSession(const std::string& gameFolder, const std::string& profile,
                           const std::string& instance, const std::string& script,
                           const std::string& screenshots, int endPass);

// "PASS:FILE;..." for ORVEX_STATE or ORVEX_SCREENSHOT: each (pass, name) in the folder.
std::string PassFiles(const std::string& folder,
                      const std::vector<std::pair<int, std::string>>& requests);

// A snapshot of what the program had open at a pass (ORVEX_STATE), which every build's runs
// write, pixels or none: what a screenshot's claim can be held to where no pixels are drawn.
struct OpenState {
    bool read = false;        // the snapshot was written and read
    std::string text;         // the whole snapshot, for messages
    bool windowShown = false; // the window's state
    bool minimised = false;
    bool fullScreen = false;
    std::vector<std::string> processes; // the process stack from the top, "NAME [SCREEN]"
    std::string menu;                   // the main menu's screen file, while a menu is open
    std::map<std::string, std::string> layers; // each layer that exists: its screen file
    // A layer's (or "menu"'s) message texts: "NAME", "NAME.2", "NAME.3".
    std::map<std::string, std::string> texts;
    std::string location; // the game level's scene file
    std::string miniGame; // the mini-game's scene file
    std::string held;     // the thing on the pointer
    std::vector<std::string> boxes; // message boxes answered through the seam
    std::vector<std::string> unsound; // each way the state was not sound (SoundStateFaults)

    // The process on top, "NAME [SCREEN]"; empty without one.
    std::string Top() const { return processes.empty() ? std::string() : processes.front(); }
    // Whether a process of the stack is "NAME [SCREEN]" starting with the text.
    bool HasProcess(const std::string& start) const;
};
OpenState ReadOpenState(const std::string& path);
// The same from the snapshot's text.
OpenState ParseOpenState(const std::string& text);
// What was open when the picture "NAME.png" was taken: a run that takes screenshots writes the
// snapshot "NAME.txt" beside each, unless it names ORVEX_STATE itself.
OpenState StateBeside(const std::string& picture);

// Whether this build's runs of the program draw pixels. A run that takes no screenshot draws none
// (ORVEX_NO_PIXELS), as nobody looks at them; in the sanitized tree no run does. Without pixels
// the program's own code runs the same, while most of a run's time is Mesa's rasteriser, which
// the sanitizers do not watch. The plain tree draws and holds every picture; a run that takes
// screenshots rasterises only the frames it reads (ORVEX_PIXELS_ON_READ), whose pixels are those
// drawing every frame gives. A run that names a seam itself keeps its choice.
constexpr bool RunsDrawPixels() {
    return ORVEX_RUNS_DRAW_PIXELS != 0;
}

// The lines of a soundness record (ORVEX_SOUNDNESS) that tell a fault: "PASS unsound FAULT".
std::vector<std::string> UnsoundPasses(const std::string& record);

// Starts the program; its process id, or -1.
int StartProgram(const ProgramRun& run);
// Waits for it; its exit status, or -1 when it was killed by a signal or outlived the limit
// (it is then killed).
int WaitForProgram(int pid, double timeLimitSeconds);
// Both; kUnsoundRun instead of the status when the run holds its soundness and was ever not
// sound.
int RunProgram(const ProgramRun& run);
// Waits until the file exists (a running program's sign that it got there); false when it never
// appeared within kHungRunSeconds.
bool WaitForFile(const std::string& path);

// Pixels of a PNG file; empty when it cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // ARGB
};
Picture ReadPicture(const std::string& path);
// The part of a picture from (x, y) of that size; empty when it does not lie wholly inside.
Picture CropPicture(const Picture& picture, int x, int y, int width, int height);

// How far two pictures of the same size lie apart: the mean of the channels' absolute
// differences, and the share of pixels in which some channel differs by more than 48.
struct PictureDifference {
    bool sameSize = false;
    double meanChannelDifference = 0.0;
    double shareOfDifferentPixels = 0.0;
};
PictureDifference ComparePictures(const Picture& a, const Picture& b);

// A line of a run's window report (ORVEX_WINDOW_STATE): the pass and what it tells, a state of
// the game's window ("full-screen shown", "window minimised", "none", ...) or "box CAPTION".
struct WindowReportLine {
    int pass = 0;
    std::string what;
};
std::vector<WindowReportLine> ReadWindowReport(const std::string& path);
// The states reported from the pass on in which the game's window is not shown on the screen,
// each as "PASS STATE": empty when it stayed shown, not minimised, until the run's end (its last
// line "none").
std::vector<std::string> WindowOffTheScreen(const std::vector<WindowReportLine>& report,
                                            int fromPass);
