#include "world/PlayerFile.h"

#include "engine/Application.h"
#include "engine/ErrorBox.h"
#include "engine/Log.h"
#include "platform/os/NativePath.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace {

bool writeFailureTold = false;

// The player files whose latest text could not be written, with that text and the system's
// reason: the progress they hold lives only in memory until a later write of the file succeeds.
struct UnwrittenFile {
    std::string text;
    int errorNumber = 0;
};
std::map<std::string, UnwrittenFile> unwrittenFiles;

// Saves the player asked for that are under way, and the files that failed in them, in order.
int askedSaves = 0;
std::vector<std::string> askedSaveFailures;

// The file's name in the player folder.
std::string_view NameInFolder(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What the player knows the file as, with its name: "the profile 0.pla".
std::string PlayerFileTitle(std::string_view path) {
    const std::string name(NameInFolder(path));
    if (name == "last.pla") {
        return "the choice of profile " + name;
    }
    if (name == "settings.dat") {
        return "the settings " + name;
    }
    if (name.ends_with(".pla")) {
        return "the profile " + name;
    }
    if (name.ends_with(".sav")) {
        return "the save game " + name;
    }
    return name;
}

// Why a write failed, in the player's words.
std::string WriteFailureWords(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return "the disk is full";
    case EDQUOT:
        return "your disk quota is used up";
    case EFBIG:
        return "the file is larger than the system allows";
    case EROFS:
        return "the disk is read-only";
    case EACCES:
    case EPERM:
        return "the game may not write in the player folder";
    case EISDIR:
        return "a folder of that name stands in its place";
    case ENOENT:
    case ENOTDIR:
        return "the player folder is gone";
    case EIO:
        return "the disk could not be written";
    default:
        break;
    }
    std::string words = std::system_category().message(errorNumber);
    if (!words.empty()) {
        words.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(words.front())));
    }
    return words;
}

// "The profile 0.pla was not written: the disk is full." for each file, a line each.
std::string NotWrittenLines(const std::vector<std::string>& paths) {
    std::string lines;
    for (const std::string& path : paths) {
        const auto unwritten = unwrittenFiles.find(path);
        if (unwritten == unwrittenFiles.end()) {
            continue;
        }
        std::string title = PlayerFileTitle(path);
        title.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(title.front())));
        lines += "\n" + title +
                 " was not written: " + WriteFailureWords(unwritten->second.errorNumber) + ".";
    }
    return lines;
}

// The folder the files lie in, named once, as the last line of a box.
std::string PlayerFolderLine() {
    std::string folder = NativePath(App.GetDataDir());
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return "\nThe player folder: " + (folder.empty() ? CurrentFolder() : folder);
}

// Tells the player that the files could not be written; the game goes on.
void TellWriteFailures(const std::vector<std::string>& paths) {
    writeFailureTold = true;
    ShowErrorBox(App.window,
                 "Your progress could not be saved." + NotWrittenLines(paths) +
                     "\nThe game keeps what it had saved before and tries again at the next "
                     "save." +
                     PlayerFolderLine(),
                 "Saving failed", MessageBoxIcon::Warning);
}

bool IsControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// A word that the definition parser reads back as one value, unchanged.
bool IsPlainWord(std::string_view name) {
    if (name.empty() || name.front() == '#') {
        return false;
    }
    for (const char c : name) {
        if (c == ' ' || IsControl(c) || c == '(' || c == ')' || c == '[' || c == ']' || c == '"') {
            return false;
        }
    }
    return true;
}

// The file whose temporary copy the name is: "<file>.tmp", or "<file>.<digits>.<digits>.tmp" as
// each writer names its own; nothing for any other name.
std::optional<std::string_view> TemporaryCopyOf(std::string_view name) {
    constexpr std::string_view kTemporary = ".tmp";
    if (!name.ends_with(kTemporary)) {
        return std::nullopt;
    }
    name.remove_suffix(kTemporary.size());
    std::string_view file = name;
    // The writer's part: two numbers, each after a dot.
    for (int part = 0; part < 2; ++part) {
        const std::size_t dot = file.find_last_of('.');
        if (dot == std::string_view::npos || dot + 1 == file.size() ||
            file.find_first_not_of("0123456789", dot + 1) != std::string_view::npos) {
            file = {};
            break;
        }
        file = file.substr(0, dot);
    }
    if (file.empty()) {
        file = name;
    }
    if (file.empty()) {
        return std::nullopt;
    }
    return file;
}

} // namespace

std::string PlayerFilePath(std::string_view name) {
    return App.GetDataDir() + std::string(name);
}

bool CreatePlayerFileFolder() {
    const std::string folder = App.GetDataDir();
    if (folder.empty()) {
        return true; // the current folder
    }
    std::string error;
    if (!CreateFolderPath(NativePath(folder), error)) {
        Warn("%s\n", error.c_str());
        return false;
    }
    return true;
}

void SweepPlayerFileFolder() {
    const std::string folder = App.GetDataDir();
    std::error_code error;
    std::filesystem::directory_iterator entries(NativePath(folder.empty() ? "." : folder), error);
    if (error) {
        return; // no folder yet: nothing was left
    }
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::optional<std::string_view> playerFile = TemporaryCopyOf(name);
        if (!playerFile || (!playerFile->ends_with(".pla") && !playerFile->ends_with(".sav") &&
                            *playerFile != "settings.dat")) {
            continue;
        }
        if (entry.is_regular_file(error) || entry.is_symlink(error)) {
            std::string reason;
            if (!RemoveFile(entry.path().string(), reason)) {
                Warn("%s\n", reason.c_str());
            }
        }
    }
}

std::string PlayerFileBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}

bool WritePlayerFile(const std::string& path, std::string_view text) {
    std::string error;
    int errorNumber = 0;
    if (!ReplaceFileAtomically(NativePath(path), PlayerFileBytes(text), error, errorNumber)) {
        Warn("Player file not saved: %s\n", error.c_str());
        unwrittenFiles[path] = {std::string(text), errorNumber};
        if (askedSaves > 0) {
            // Told as the save the player asked for ends, with whatever else it could not write.
            if (std::find(askedSaveFailures.begin(), askedSaveFailures.end(), path) ==
                askedSaveFailures.end()) {
                askedSaveFailures.push_back(path);
            }
        } else if (!writeFailureTold) {
            // A full disk or a read-only folder loses the player's progress: say so, once,
            // rather than leave it to a log nobody reads.
            TellWriteFailures({path});
        }
        return false;
    }
    unwrittenFiles.erase(path);
    return true;
}

AskedSave::AskedSave() {
    if (askedSaves++ == 0) {
        askedSaveFailures.clear();
    }
}

AskedSave::~AskedSave() {
    if (--askedSaves > 0) {
        return;
    }
    // A file written after all by a later write of the same save is no longer at risk.
    std::erase_if(askedSaveFailures,
                  [](const std::string& path) { return unwrittenFiles.count(path) == 0; });
    if (!askedSaveFailures.empty() && std::uncaught_exceptions() == 0) {
        TellWriteFailures(std::exchange(askedSaveFailures, {}));
    }
    askedSaveFailures.clear();
}

void ForgetPlayerFileWriteFailures() {
    writeFailureTold = false;
    unwrittenFiles.clear();
    askedSaves = 0;
    askedSaveFailures.clear();
}

std::vector<std::string> UnwrittenPlayerFiles() {
    std::vector<std::string> paths;
    for (const auto& [path, unwritten] : unwrittenFiles) {
        paths.push_back(path);
    }
    return paths;
}

bool TellUnwrittenProgress(ProgressAt when) {
    // Room may have been made since: what can be written now is no longer at risk.
    for (auto file = unwrittenFiles.begin(); file != unwrittenFiles.end();) {
        std::string error;
        int errorNumber = 0;
        if (ReplaceFileAtomically(NativePath(file->first), PlayerFileBytes(file->second.text),
                                  error, errorNumber)) {
            file = unwrittenFiles.erase(file);
        } else {
            Warn("Player file not saved: %s\n", error.c_str());
            file->second.errorNumber = errorNumber;
            ++file;
        }
    }
    if (unwrittenFiles.empty()) {
        return false;
    }
    std::string text =
        "Your progress could not be saved." + NotWrittenLines(UnwrittenPlayerFiles());
    if (when == ProgressAt::GameEnd) {
        text += "\nWhat was not saved is lost when the game ends.";
    } else {
        text += "\nIt is kept only while the game runs: make room on the disk or let the game "
                "write to its player folder, and it is saved at the next change.";
    }
    text += PlayerFolderLine();
    Warn("Progress not saved at the %s\n",
         when == ProgressAt::GameEnd ? "game's end" : "return to the main menu");
    ShowErrorBox(App.window, text, "Saving failed", MessageBoxIcon::Warning);
    return true;
}

FileRead ReadPlayerFile(const std::string& path, std::string& text) {
    std::string error;
    const FileRead result = ReadRegularFile(NativePath(path), kMaxPlayerFileSize, text, error);
    if (result == FileRead::Failed) {
        Warn("Player file not read: %s\n", error.c_str());
    }
    return result;
}

bool DeletePlayerFile(const std::string& path) {
    std::string error;
    if (!RemoveFile(NativePath(path), error)) {
        Warn("%s\n", error.c_str());
        return false;
    }
    unwrittenFiles.erase(path); // nothing of it is to be kept any more
    return true;
}

bool IsStorableName(std::string_view name) {
    if (IsPlainWord(name)) {
        return true;
    }
    for (const char c : name) {
        if (IsControl(c)) {
            return false;
        }
    }
    // Inside quotes a backslash before the closing quote would escape it.
    return name.empty() || name.back() != '\\';
}

std::string PlayerFileToken(std::string_view name) {
    if (IsPlainWord(name)) {
        return std::string(name);
    }
    // The parser reads \" as a quote and any other backslash as itself.
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool IsSafeItemName(std::string_view item) {
    if (item.empty() || item == "0" || !IsStorableName(item)) {
        return false;
    }
    return item.find_first_of("/\\:") == std::string_view::npos;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string FormatFloat(float value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(
        buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool EndsWithClosedList(std::string_view text) {
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos || text[last] != ')') {
        return false;
    }
    const std::size_t lineStart = text.find_last_of('\n', last);
    if (lineStart == std::string_view::npos) {
        return false;
    }
    for (std::size_t i = lineStart + 1; i < last; ++i) {
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
            return false;
        }
    }
    return true;
}
