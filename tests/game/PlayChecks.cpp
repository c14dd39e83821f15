/*
 * Checks a run of the program against the records it writes as it plays. RunRecords makes a
 * records folder and a shadow copy of the player files, names the records in the run's
 * environment, and on each Look reads only the lines added since the last look. Each finished
 * write is copied into the shadow, and the player state is read from there. Player files are
 * always read under one mutex. ReadDemoBounds gathers once what the stages' whole runs were given,
 * and Look holds each run to those bounds.
 */
#include "tests/game/PlayChecks.h"

#include "tests/game/WholeStages.h"
#include "tests/support/TempFolder.h"
#include "world/SaveGame.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The player-file readers use the game's globals.
std::mutex readers;

// Reads the whole record from its start on each call, so the offset NewLines keeps always indexes
// the same growing text.
std::string RecordText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole lines of a record from the offset on; the offset moves past them.
std::vector<std::string> NewLines(const std::string& path, std::size_t& offset) {
    const std::string text = RecordText(path);
    std::vector<std::string> lines;
    while (offset < text.size()) {
        const std::size_t end = text.find('\n', offset);
        // A last line without its newline is still being written: it is left unread, and the
        // offset stays at its start. Example: "a\nb" from offset 0 gives {"a"}, and the offset
        // becomes 2.
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(offset, end - offset));
        offset = end + 1;
    }
    return lines;
}

} // namespace

void CopyPlayerFiles(const std::string& from, const std::string& to) {
    // The destination is made even when nothing is copied, so later copies and reads find it.
    // Existing files are overwritten by the copy.
    fs::create_directories(to);
    if (!from.empty() && fs::is_directory(from)) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

// Each run of digits becomes one N, so the same fault with other numbers gives the same key.
// Example: "count" with "pass 12 took 3" gives "count: pass N took N".
std::string Finding::Key() const {
    std::string key = kind + ": ";
    for (std::size_t i = 0; i < detail.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(detail[i]))) {
            key += 'N';
            while (i + 1 < detail.size() &&
                   std::isdigit(static_cast<unsigned char>(detail[i + 1]))) {
                ++i;
            }
        } else {
            key += detail[i];
        }
    }
    return key;
}

std::string SaveFolderOf(const std::string& profile) {
    return profile + "/Saved Games/Vostrel Games/Orvex";
}

DemoBounds ReadDemoBounds() {
    DemoBounds bounds;
    bounds.facts = ReadDemoFacts(ORVEX_DEMO_DATA);
    // What the program gives beyond what is picked up, as the stages' uninterrupted runs held
    // it at their ends.
    for (const Stage& stage : Stages()) {
        // Each stage's kept profile is read from a fresh temporary copy, under the same lock Look
        // takes.
        const TempFolder copy;
        CopyPlayerFiles(fs::path(ORVEX_TEST_WHOLE) / stage.name / "profile", copy / "profile");
        const std::lock_guard lock(readers);
        NoteGiven(ReadPlayerState(SaveFolderOf(copy / "profile")), bounds.facts, bounds.given);
    }
    return bounds;
}

// Only a reference to bounds is kept, so the DemoBounds must outlive this object.
RunRecords::RunRecords(const std::string& folder, const std::string& saveFolder,
                       const DemoBounds& bounds)
    : folder(folder), saveFolder(saveFolder), shadow(folder + "/shadow"), bounds(bounds) {
    fs::create_directories(folder + "/written");
    // The shadow starts as the save folder stood before the run, and writes are laid over it.
    CopyPlayerFiles(saveFolder, shadow);
    // Each record starts empty: a run that writes none has told nothing.
    for (const char* record : {"/soundness.txt", "/writes.txt"}) {
        // The temporary stream creates or truncates the record and closes it at once.
        std::ofstream(folder + record, std::ios::trunc);
    }
}

void RunRecords::AddTo(ProgramRun& run) const {
    // These variables must be set before the program starts, since that is how it finds its
    // records.
    run.environment["ORVEX_SOUNDNESS"] = folder + "/soundness.txt";
    run.environment["ORVEX_WRITES"] = folder + "/writes.txt";
    run.environment["ORVEX_WRITTEN"] = folder + "/written";
}

std::vector<Finding> RunRecords::Look(int lastPass) {
    std::vector<Finding> found;
    // A soundness line is a number, a space, then text. atoi reads only the number, which becomes
    // the pass; 8 is the length of "unsound ". Example: "42 unsound x" gives {"unsound", "x", 42}.
    for (const std::string& line : NewLines(folder + "/soundness.txt", soundnessRead)) {
        const std::size_t space = line.find(' ');
        const std::string told = line.substr(space + 1);
        if (told.starts_with("unsound ")) {
            found.push_back({"unsound", told.substr(8), std::atoi(line.c_str())});
        }
    }
    const std::size_t before = writesRead;
    const std::vector<std::string> writes = NewLines(folder + "/writes.txt", writesRead);
    // Only the bytes of lines taken are counted, so writes past lastPass are read again at the
    // next look instead of being lost.
    std::size_t taken = before;
    for (const std::string& line : writes) {
        std::istringstream fields(line);
        int number = 0;
        int pass = 0;
        std::string name;
        // A write line holds the write's number, its pass and the file's name.
        fields >> number >> pass >> name;
        // Stops at the first write past lastPass; it and every line after it stay unread.
        if (pass > lastPass) {
            break;
        }
        // Adds one for the newline.
        taken += line.size() + 1;
        const std::string copy = folder + "/written/" + std::to_string(number) + "." + name;
        if (!fs::exists(copy)) {
            continue; // the run ended in the write
        }
        // The shadow then holds every file as it stood right after this write, and the state below
        // is read from that.
        fs::copy_file(copy, shadow + "/" + name, fs::copy_options::overwrite_existing);
        // The quick save is only checked to parse whole; it is not held to the state's invariants.
        if (name == "0_quick.sav") {
            std::string failure;
            if (!ParseSaveGame(RecordText(copy), name, failure)) {
                found.push_back(
                    {"files", "the quick save " + name + " is not whole: " + failure, pass});
            }
            continue;
        }
        // Other files only update the shadow.
        if (name != "0.pla" && name != "0.sav") {
            continue;
        }
        PlayerState state;
        {
            const std::lock_guard lock(readers);
            state = ReadPlayerState(shadow);
        }
        for (const std::string& broken : BrokenInvariants(state, bounds.facts, bounds.given)) {
            // A broken invariant that says "not whole" is a file fault; any other is a count
            // fault.
            const bool whole = broken.find("not whole") == std::string::npos;
            found.push_back({whole ? "count" : "files", name + ": " + broken, pass});
        }
    }
    writesRead = taken;
    return found;
}

std::vector<Finding> RunRecords::Temporaries(int pass) const {
    std::vector<Finding> found;
    // Only the top level of the save folder is looked at; a missing folder gives no findings.
    if (fs::is_directory(saveFolder)) {
        for (const auto& entry : fs::directory_iterator(saveFolder)) {
            if (entry.path().extension() == ".tmp") {
                found.push_back(
                    {"files",
                     "a temporary is left between two steps: " + entry.path().filename().string(),
                     pass});
            }
        }
    }
    return found;
}

std::vector<Finding> RunRecords::End(int status, int pass, const std::string& errorOutput) const {
    std::vector<Finding> found;
    const std::string told = RecordText(errorOutput);
    // The first line of a report names what was found.
    const auto line = [&told](std::size_t at) {
        const std::size_t start = told.rfind('\n', at);
        const std::size_t begin = start == std::string::npos ? 0 : start + 1;
        return told.substr(begin, told.find('\n', at) - begin);
    };
    // The reports are tried in this order, and the first one found is the only finding. A
    // sanitizer's exit is therefore never also told as a crash or an error.
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                               "runtime error:", "ERROR: UndefinedBehaviorSanitizer"}) {
        if (const std::size_t at = told.find(report); at != std::string::npos) {
            found.push_back({"sanitizer", line(at), pass});
            return found;
        }
    }
    if (status == -1) {
        found.push_back({"crash", "the program ended by a signal", pass});
    } else if (status != 0) {
        // The line of the first "Error: " is added when there is one.
        const std::size_t at = told.find("Error: ");
        found.push_back({"error",
                         "the program ended with status " + std::to_string(status) +
                             (at != std::string::npos ? ": " + line(at) : std::string()),
                         pass});
    }
    return found;
}
