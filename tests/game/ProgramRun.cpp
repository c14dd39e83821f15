/*
 * Starts the game as a child process and waits for it under a deadline, then reads what the run
 * left behind: open-state snapshots, soundness records, PNG pictures and window reports.
 * StartProgram builds the child's environment from the test's own, adds fixed headless settings,
 * and lets the run's own entries override them. RunProgram chains StartProgram and WaitForProgram.
 * When the run holds its soundness, it points ORVEX_SOUNDNESS at a temporary file and reads the
 * unsound lines back once the child has ended. Snapshots are parsed line by line on their first
 * word, and pictures become ARGB pixels that can be cropped and compared channel by channel.
 */
#include "tests/game/ProgramRun.h"

#include "platform/gfx/ImageCodec.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// Handed to DecodeImage with every picture that ReadPicture reads.
constexpr uint32_t kLargestSide = 4096;
// In ComparePictures a pixel counts as different only when one of its channels differs by more
// than this: a difference of 48 does not count, 49 does.
constexpr int kFarChannel = 48;

} // namespace

namespace {

// "PASS:NAME.png;..." as "PASS:NAME.txt;...".
std::string StatesBeside(const std::string& screenshots) {
    std::string states;
    std::size_t start = 0;
    // The test is <= so that the piece after the last ';' is taken too. For "1:a.png;5:b.png" the
    // first find gives 7, so the piece is "1:a.png" and start becomes 8; then find fails, end is
    // 15, the piece is "5:b.png", and start becomes 16, which ends the loop.
    while (start <= screenshots.size()) {
        const std::size_t end = std::min(screenshots.find(';', start), screenshots.size());
        const std::string one = screenshots.substr(start, end - start);
        states += (states.empty() ? "" : ";") +
                  std::filesystem::path(one).replace_extension(".txt").string();
        start = end + 1;
    }
    return states;
}

} // namespace

// A missing NAME.txt gives a default OpenState whose read is false.
OpenState StateBeside(const std::string& picture) {
    return ReadOpenState(std::filesystem::path(picture).replace_extension(".txt"));
}

int StartProgram(const ProgramRun& run) {
    std::map<std::string, std::string> variables;
    // Copies the test's own environment. Entries without '=' are dropped, and a later entry of the
    // same name replaces an earlier one.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    variables["SDL_VIDEODRIVER"] = "offscreen";
    variables["SDL_AUDIODRIVER"] = "dummy";
    // Mesa's software rasteriser draws on the main thread: under the sanitizers, LeakSanitizer's
    // check at the program's exit faults now and then while the rasteriser's own threads wind
    // down on a machine with two cores, which ends a good run with status 1.
    variables["LP_NUM_THREADS"] = "0";
    // Nor is Mesa's shader cache written: its writer thread, still busy with a cold cache at the
    // exit, makes the same check fault on a loaded machine, and a run leaves the user's cache
    // alone.
    variables["MESA_SHADER_CACHE_DISABLE"] = "true";
    // And for the reason the test binaries give in their own sanitizer options: the records of
    // the driver libraries' TLS go stale when they are unloaded, and the check at exit faults.
    std::string& sanitizer = variables["ASAN_OPTIONS"];
    // Appends to any options the test already had, joined with ':'.
    sanitizer += sanitizer.empty() ? "intercept_tls_get_addr=0" : ":intercept_tls_get_addr=0";
    // The plain tree's malloc keeps what the program frees for its next pictures (up to 32 MiB
    // a block, its most) instead of mapping them afresh and handing them back each time: a run
    // faulted in every decoded picture and read-back frame anew, page by page, half of the page
    // faults of a stage's run. Only where memory comes from changes (the sanitizers have their
    // own allocator).
    std::string& tunables = variables["GLIBC_TUNABLES"];
    tunables += std::string(tunables.empty() ? "" : ":") +
                "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824";
    // Pixels are drawn only when the build draws them and the run takes screenshots. The run's own
    // environment is applied below, after these defaults.
    if (!RunsDrawPixels() || !run.environment.contains("ORVEX_SCREENSHOT")) {
        variables["ORVEX_NO_PIXELS"] = "1";
    } else {
        // A run that takes screenshots rasterises only the frames it reads, exactly as drawn.
        variables["ORVEX_PIXELS_ON_READ"] = "1";
    }
    // Every picture has its snapshot of what was open beside it ("NAME.txt"), which runs without
    // pixels see too (StateBeside).
    const auto screenshots = run.environment.find("ORVEX_SCREENSHOT");
    // Only when ORVEX_SCREENSHOT has a value and the run does not name ORVEX_STATE, even to remove
    // it.
    if (screenshots != run.environment.end() && screenshots->second &&
        !run.environment.contains("ORVEX_STATE")) {
        variables["ORVEX_STATE"] = StatesBeside(*screenshots->second);
    }
    // Applied last, so the run's own entries beat every default above. A run entry without a value
    // erases the variable, including one inherited from the test.
    for (const auto& [name, value] : run.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    // The map yields the variables sorted by name.
    std::vector<std::string> texts;
    for (const auto& [name, value] : variables) {
        texts.push_back(name + "=" + value);
    }
    // These pointers point into texts, which must not grow after this and must live until execve.
    std::vector<char*> environment;
    for (std::string& text : texts) {
        environment.push_back(text.data());
    }
    environment.push_back(nullptr);
    std::string program = run.program.empty() ? std::string(ORVEXGAME) : run.program;
    char* arguments[] = {program.data(), nullptr};

    // The child changes its folder before exec; posix_spawn has no portable way, so fork.
    const pid_t child = ::fork();
    // In the child, 126 reports a failed redirect or folder change and 127 a failed execve. The
    // parent sees these as ordinary exit statuses.
    if (child == 0) {
        if (!run.errorOutput.empty()) {
            // The file is truncated on each run.
            const int file = ::open(run.errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || ::dup2(file, STDERR_FILENO) < 0) {
                ::_exit(126);
            }
            ::close(file);
        }
        // The folder changes only after standard error is redirected, so a relative errorOutput is
        // taken from the test's folder, not the run's.
        if (::chdir(run.folder.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(program.c_str(), arguments, environment.data());
        ::_exit(127);
    }
    return child;
}

int WaitForProgram(int pid, double timeLimitSeconds) {
    if (pid < 0) {
        return -1;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeLimitSeconds);
    int status = 0;
    while (true) {
        // With WNOHANG, waitpid returns 0 while the child still runs.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A death by a signal gives -1, the same as a timeout.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // On a waitpid error or past the deadline, the child is killed and then reaped, so it does
        // not linger as a zombie.
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        // Polls every 5 ms, so a finished run is noticed within about that long.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool WaitForFile(const std::string& path) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kHungRunSeconds);
    // Only the file's existence is checked, not whether the program still runs, so a program that
    // died before writing it makes the wait last the full kHungRunSeconds.
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

ProgramRun ScriptedSession(const std::string& gameFolder, const std::string& profile,
                           const std::string& instance, const std::string& script,
                           const std::string& screenshots, int endPass) {
    ProgramRun run;
    run.folder = gameFolder;
    run.environment = {
        {"XDG_DATA_HOME", profile},
        {"ORVEX_INSTANCE", instance + "-" + std::to_string(::getpid())},
        {"ORVEX_MESSAGE_BOX", std::nullopt},
        {"ORVEX_SEED", "1"},
        {"ORVEX_STEP_CLOCK", "1"},
        {"ORVEX_SCRIPT", script},
        {"ORVEX_END", std::to_string(endPass)},
    };
    run.holdSoundness = true;
    if (!screenshots.empty()) {
        run.environment["ORVEX_SCREENSHOT"] = screenshots;
    }
    return run;
}

// For folder "/t" and {{120, "a.png"}, {300, "b.png"}} this gives "120:/t/a.png;300:/t/b.png".
std::string PassFiles(const std::string& folder,
                      const std::vector<std::pair<int, std::string>>& requests) {
    std::string text;
    for (const auto& [pass, name] : requests) {
        text += (text.empty() ? "" : ";") + std::to_string(pass) + ":" + folder + "/" + name;
    }
    return text;
}

bool OpenState::HasProcess(const std::string& start) const {
    // A prefix match, so "GameProc" matches "GameProc scene.txt".
    return std::any_of(processes.begin(), processes.end(),
                       [&start](const std::string& process) { return process.starts_with(start); });
}

float OpenState::HudOpacity(const std::string& part) const {
    const auto found = hudNotWhole.find(part);
    // A part without a "hud" line counts as whole, 1.0.
    return found != hudNotWhole.end() ? found->second : 1.0f;
}

OpenState ReadOpenState(const std::string& path) {
    std::ifstream in(path);
    // An unreadable file gives read false, which tells a missing snapshot apart from an empty one.
    if (!in) {
        return OpenState();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseOpenState(text.str());
}

OpenState ParseOpenState(const std::string& text) {
    OpenState state;
    // Set even for empty text, unlike the unreadable file in ReadOpenState.
    state.read = true;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        state.text += line + "\n";
        // "layer hud screens/hud.txt" gives word "layer", rest "hud screens/hud.txt", name "hud"
        // and after "screens/hud.txt". A line without a space is all word with an empty rest.
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        // "NAME REST" of the rest.
        const std::size_t split = rest.find(' ');
        const std::string name = rest.substr(0, split);
        const std::string after = split == std::string::npos ? "" : rest.substr(split + 1);
        if (word == "window") {
            std::istringstream fields(rest);
            std::string key;
            int value = 0;
            // Reads "key value" pairs such as "visible 1 fullscreen 0". Unknown keys are skipped,
            // and the first value that is not an integer ends the line.
            while (fields >> key >> value) {
                if (key == "visible") {
                    state.windowShown = value != 0;
                } else if (key == "minimised") {
                    state.minimised = value != 0;
                } else if (key == "fullscreen") {
                    state.fullScreen = value != 0;
                }
            }
        } else if (word == "process") {
            state.processes.push_back(rest);
        } else if (word == "menu") {
            state.menu = rest;
        } else if (word == "layer") {
            // A later line for the same name replaces the earlier one, here and for texts and hud.
            state.layers[name] = after;
        } else if (word == "text") {
            state.texts[name] = after;
        } else if (word == "location") {
            state.location = rest;
        } else if (word == "minigame") {
            state.miniGame = rest;
        } else if (word == "held") {
            state.held = rest;
        } else if (word == "hud") {
            // from_chars leaves the value unchanged when it cannot parse one, so an unreadable
            // opacity is kept as -1.
            float opacity = -1.0f;
            std::from_chars(after.data(), after.data() + after.size(), opacity);
            state.hudNotWhole[name] = opacity;
        } else if (word == "box") {
            state.boxes.push_back(rest);
        } else if (word == "unsound") {
            state.unsound.push_back(rest);
        }
    }
    return state;
}

std::vector<std::string> UnsoundPasses(const std::string& record) {
    std::vector<std::string> unsound;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        // The spaces on both sides keep a word that merely contains "unsound" from matching. A
        // missing record gives no lines.
        if (line.find(" unsound ") != std::string::npos) {
            unsound.push_back(line);
        }
    }
    return unsound;
}

int RunProgram(const ProgramRun& run) {
    // A plain run, or one that reads the record it named itself.
    if (!run.holdSoundness || run.environment.contains("ORVEX_SOUNDNESS")) {
        return WaitForProgram(StartProgram(run), run.timeLimitSeconds);
    }
    // The temporary folder lives until RunProgram returns, so the record is still there when it is
    // read below.
    const TempFolder records;
    ProgramRun held = run;
    held.environment["ORVEX_SOUNDNESS"] = records / "soundness.txt";
    const int status = WaitForProgram(StartProgram(held), run.timeLimitSeconds);
    // Read even when the run was killed or failed, so an unsound state is reported whatever the
    // status.
    const std::vector<std::string> unsound = UnsoundPasses(records / "soundness.txt");
    if (unsound.empty()) {
        return status;
    }
    std::fprintf(stderr, "The run in %s (exit status %d) reached states that are not sound:\n",
                 run.folder.c_str(), status);
    for (const std::string& line : unsound) {
        std::fprintf(stderr, "  pass %s\n", line.c_str());
    }
    return kUnsoundRun;
}

Picture ReadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    Image image;
    std::string error;
    Picture picture;
    // An empty file or a failed decode leaves a 0 by 0 picture. The decoder's error text is not
    // used.
    if (!bytes.empty() && DecodeImage(bytes.data(), bytes.size(), kLargestSide, image, error)) {
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        picture.pixels = std::move(image.pixels);
    }
    return picture;
}

Picture CropPicture(const Picture& picture, int x, int y, int width, int height) {
    Picture part;
    // The picture is empty unless the whole rectangle lies inside the source.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > picture.width ||
        y + height > picture.height) {
        return part;
    }
    part.width = width;
    part.height = height;
    part.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = y; row < y + height; ++row) {
        // Pixels are stored row by row. Cropping (2, 1, 3, 2) from a width of 10 copies 3 pixels
        // from index 12, then 3 from 22.
        const auto from =
            picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * picture.width + x;
        part.pixels.insert(part.pixels.end(), from, from + width);
    }
    return part;
}

PictureDifference ComparePictures(const Picture& a, const Picture& b) {
    PictureDifference difference;
    // Empty pictures count as not the same size, so two pictures that could not be read never
    // compare as equal.
    difference.sameSize = a.width == b.width && a.height == b.height && !a.pixels.empty() &&
                          a.pixels.size() == b.pixels.size();
    if (!difference.sameSize) {
        return difference;
    }
    double total = 0.0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        int largest = 0;
        // Shifts 0, 8 and 16 pick blue, green and red of ARGB; alpha is not compared.
        for (const int shift : {0, 8, 16}) {
            const int channel = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                         static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            total += channel;
            largest = std::max(largest, channel);
        }
        if (largest > kFarChannel) {
            ++far;
        }
    }
    // The mean is taken over three channels per pixel: one pixel of two that differs by (30, 0, 0)
    // gives 30 / 6 = 5.
    difference.meanChannelDifference = total / (3.0 * static_cast<double>(a.pixels.size()));
    difference.shareOfDifferentPixels =
        static_cast<double>(far) / static_cast<double>(a.pixels.size());
    return difference;
}

std::vector<WindowReportLine> ReadWindowReport(const std::string& path) {
    std::ifstream in(path);
    std::vector<WindowReportLine> report;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        // Lines without a space are skipped. atoi turns a pass that is not a number into 0.
        if (space == std::string::npos) {
            continue;
        }
        report.push_back({std::atoi(line.substr(0, space).c_str()), line.substr(space + 1)});
    }
    return report;
}

std::vector<std::string> WindowOffTheScreen(const std::vector<WindowReportLine>& report,
                                            int fromPass) {
    std::vector<std::string> off;
    for (std::size_t i = 0; i < report.size(); ++i) {
        const WindowReportLine& line = report[i];
        // A box line counts as shown, since it reports a box and not the window's state.
        const bool shown = line.what.ends_with(" shown") || line.what.starts_with("box ");
        // Only a final "none", the run's end, is excused; a "none" anywhere earlier counts as off
        // the screen.
        const bool ended = i + 1 == report.size() && line.what == "none";
        if (line.pass >= fromPass && !shown && !ended) {
            off.push_back(std::to_string(line.pass) + " " + line.what);
        }
    }
    return off;
}
