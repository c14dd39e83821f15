#include "engine/Log.h"

#include "engine/FileSystem.h"
#include "platform/os/DiskFiles.h"
#include "platform/os/NativePath.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>

bool LogEnabled = false;

namespace {

std::string logPath;
// The warnings told so far, by their text; a sound may be found damaged off the main thread.
std::mutex warningsLock;
std::unordered_set<std::string> warningsTold;

[[gnu::format(printf, 1, 0)]] std::string FormatLine(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<std::size_t>(length));
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    return line;
}

void AppendToLogFile(const std::string& line) {
    if (logPath.empty()) {
        return;
    }
    // Opened and closed for every line, so the file is complete whenever the program dies. A
    // log that cannot be written is skipped without notice.
    std::string error;
    AppendToFile(logPath, line, error);
}

} // namespace

void SetLogPath(const std::string& path) {
    logPath = NativePath(path);
}

const std::string& LogPath() {
    return logPath;
}

void DebugLog(const char* format, ...) {
    if (!LogEnabled) {
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string line = FormatLine(format, args);
    va_end(args);
    ErrorLog(line);
}

void Warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = FormatLine(format, args);
    va_end(args);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    // The data files being read, when the line does not name them: where the damage was met.
    std::string files;
    for (const std::string& file : DataNamesFrom::Chain()) {
        if (line.find(file) == std::string::npos) {
            files += files.empty() ? file : ", named in " + file;
        }
    }
    if (!files.empty()) {
        line += " (reading " + files + ")";
    }
    line += '\n';
    {
        const std::lock_guard<std::mutex> lock(warningsLock);
        if (!warningsTold.insert(line).second) {
            return;
        }
    }
    ErrorLog(line);
}

void ForgetWarnings() {
    const std::lock_guard<std::mutex> lock(warningsLock);
    warningsTold.clear();
}

void ErrorLog(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    if (LogEnabled) {
        AppendToLogFile(line);
    }
}
