#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Window;

// The answer a message box gives.
enum class MessageBoxAnswer { Ok, Yes, No };

// The desktop's current mode, as the start-up test of the renderer reads it.
struct DesktopMode {
    int width = 0;
    int height = 0;
    bool rotated = false; // turned away from the display's default orientation
};

// One input event as the system would deliver it to a window, for scripted runs and tests.
struct SyntheticEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        ButtonDown,
        ButtonUp,
        MouseMove,
        Wheel,
        FocusGained,
        FocusLost,
        MouseLeave,
        Close,
        Terminate // the system ends the program, as a terminate or interrupt signal does
    };

    Type type = Type::MouseMove;
    // The window it happens in; null only for keys and buttons, which then change the key
    // states without a message.
    Window* window = nullptr;
    // Keys: the virtual-key code, sent as the scancode of its key (the left one for the generic
    // Shift, Control and Alt). Buttons: kKeyLeftButton, kKeyRightButton or kKeyMiddleButton.
    int key = 0;
    // Moves and buttons: the position in the window's own units. Wheel: y notches, up positive.
    int x = 0;
    int y = 0;
};

// What tests and scripted runs put in place of the machine. A normal start sets none of it, and
// the platform layers then ask the machine.
struct PlatformSeams {
    // The desktop instead of the display's own mode.
    std::optional<DesktopMode> desktop;
    // Every message box gives this answer without showing (an OK box answers Ok).
    std::optional<MessageBoxAnswer> messageBoxAnswer;
    // With messageBoxAnswer Yes: every box is answered as by Enter with Alt held, the game's own
    // full-screen key, which the desktop's box takes as its default button.
    bool messageBoxAltEnter = false;
    // Boxes answered through the seam, oldest first, each as its caption, ": " and its text.
    std::vector<std::string> messageBoxesShown;
    // Asked at every look into the message queue, before the system's own events are read: the
    // events it appends are taken as if the system had delivered them.
    std::function<void(std::vector<SyntheticEvent>& events)> eventSource;
    // Told of every Sleep, which then returns at once.
    std::function<void(uint32_t milliseconds)> sleep;
    // Told of every WaitForMessage that finds the queue empty, which then returns at once.
    std::function<void(uint32_t milliseconds)> idleWait;

    // The single-instance name instead of the game's own, so that runs side by side (tests) do
    // not refuse each other.
    std::optional<std::string> instanceName;
    // Told of every document the game opens, instead of starting the user's program for it.
    std::function<bool(const std::string& path)> openDocument;
    // The random seed instead of the time of the start.
    std::optional<uint32_t> randomSeed;
    // Told of the input script's seeds at their passes; the game seeds its generator with them.
    std::function<void(uint32_t seed)> reseed;
    // The generator's state, as the game gives it (a seed that restarts it there).
    std::function<uint32_t()> randomState;
    // A script's "game-seed": the generator's state as the next mini-game starts to load, so that
    // it lays itself out as in another run whatever the location drew before it.
    std::optional<uint32_t> miniGameSeed;
    // Told "load STATE" as each mini-game starts to load (the generator's state then), and "end"
    // as it is let go.
    std::function<void(std::string_view line)> miniGameReport;

    // Scripted runs of the real program: the passes of the main loop are counted (one look into
    // the message queue is one pass), and the input script's events, the screenshots and the end
    // are placed by pass number.
    struct ScreenshotRequest {
        int pass = 0;     // the first frame drawn at or after this pass is taken
        std::string path; // a PNG of the game's 1024x768 picture
        bool taken = false;
    };
    std::vector<ScreenshotRequest> screenshots;
    // Text snapshots of what the program has open (its screens, layers, location, the thing
    // held), written by the game as the screenshots are taken: at the first frame presented at
    // or after the pass. Runs that draw no pixels see through them what a screenshot shows.
    std::vector<ScreenshotRequest> stateSnapshots;
    // The quit message is posted at this pass.
    std::optional<int> endPass;
    // The quit message is posted once the first frame has been drawn.
    bool endAfterFirstFrame = false;
    // Draws and clears rasterise nothing, for runs that look only at files and sounds: the
    // game's logic, its scenes' drawing code included, runs as ever, without the pixel work.
    bool noPixels = false;
    // Draws and clears rasterise only once something reads the frame (a screenshot, a copy of
    // the frame) or changes what they draw with, for runs that look at a few frames: a read
    // sees exactly the pixels drawing at once gives.
    bool pixelsOnRead = false;
    // Every draw is given to OpenGL as its states ask, without the graphics device's shortcuts,
    // whose pixels runs compare with these.
    bool drawAsAsked = false;
    // Passes so far in a scripted run.
    int pass = 0;
    // Told of every sound set and music the game starts: its kind ("sound" or "music") and name.
    std::function<void(std::string_view kind, std::string_view name)> soundStarted;
    // Told of every change of the game window's state (see NoteWindowState) and of every message
    // box the game shows, as "box " and its caption.
    std::function<void(std::string_view line)> windowReport;
    // The state told last.
    std::string windowStateReported;
    // Told, at each frame presented whose state is not sound, every fault of it ("unsound " and
    // the fault), and "sound" at the first frame that is sound again: whenever what is told
    // would change.
    std::function<void(std::string_view line)> soundnessReport;
    // What a driven run's driver is told at each of its turns (ORVEX_DRIVER, ScriptDriver.h):
    // what the game shows, set by the game.
    std::function<std::string()> driverReport;
};

PlatformSeams& Seams();
// Back to a normal start: nothing set.
void ResetSeams();

// Sets the seams of a scripted run from the environment; a normal start has none of these set:
//   ORVEX_DESKTOP      "1280x1024", or with "r" after it for a rotated display
//   ORVEX_MESSAGE_BOX  "ok", "yes", "no", or "alt+enter" (the default button, by Enter with Alt
//                      held)
//   ORVEX_INSTANCE     the single-instance name
//   ORVEX_SEED         the random seed, a decimal number
//   ORVEX_STEP_CLOCK   "1": the clock moves exactly one step (1/60 s) at every pass
//   ORVEX_SCRIPT       an input script file (see ScriptedInput.h), its events placed by pass
//   ORVEX_SCREENSHOT   "PASS:FILE.png", several separated by ';'
//   ORVEX_STATE        "PASS:FILE", several separated by ';': a snapshot of what is open
//   ORVEX_END          a pass number at which the run quits, or "first-frame"
//   ORVEX_SOUNDS       a file that receives a line "PASS sound|music NAME" for every sound set
//                      and music started, written as it happens
//   ORVEX_KILL_AT_WRITE "PASS:NAME:STEP": at the first step STEP ("before", "temporary" or
//                      "after", see FileWriteStep) of a write of the file NAME (its name without
//                      the folder) at or after the pass, the program kills itself with SIGKILL,
//                      as a crash or a power cut would end it there; or "#N:STEP": at that step
//                      of the Nth write of any file in the run, counted from 1
//   ORVEX_NO_PIXELS    "1": draws and clears rasterise nothing, and a device made then makes
//                      no OpenGL context (noPixels)
//   ORVEX_PIXELS_ON_READ "1": draws and clears rasterise when the frame is read (pixelsOnRead)
//   ORVEX_DRAW_AS_ASKED "1": draws go to OpenGL as their states ask (drawAsAsked)
//   ORVEX_WRITES       a file that receives a line "N PASS NAME" as each write of a file
//                      begins: its number in the run (as "#N" counts), the pass, the file's name
//   ORVEX_WINDOW_STATE a file that receives a line "PASS STATE" at every change of the game
//                      window's state ("full-screen shown", "window minimised", "none", ...) and
//                      "PASS box CAPTION" for every message box, written as it happens
//   ORVEX_WRITTEN      an existing folder that receives a copy of each file as its write ends,
//                      named "N.NAME" by the write's number in the run and the file's name
//   ORVEX_SOUNDNESS    a file that receives "PASS unsound FAULT" for each fault of the state
//                      the first frame presented at that pass shows, whenever the faults change,
//                      and "PASS sound" when they are gone, written as it happens
//   ORVEX_MINI_GAMES   a file that receives a line "PASS load STATE" as each mini-game starts
//                      to load (the random generator's state then, for a script's "game-seed")
//                      and "PASS end" as it is let go, written as it happens
//   ORVEX_DRIVER       the name of a driver's socket (ScriptDriver.h), which decides the input
//                      at its turns from what the game shows; the run ends when it goes
// A variable that is present but malformed sets nothing and its name is returned in the error
// list (with the reason for a script).
std::vector<std::string> ReadSeamsFromEnvironment();

// Tells the seam, if one is set, that the game started a sound set or music.
void NoteSoundStarted(std::string_view kind, std::string_view name);

// A mini-game starts to load: the script's game-seed, if one waits, restarts the generator, and
// the generator's state is told to the seam that records it.
void NoteMiniGameLoading();
// The mini-game is let go: told to the seam that records the mini-games.
void NoteMiniGameEnded();
