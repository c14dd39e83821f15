#include "engine/Log.h"

#include "platform/os/DiskFiles.h"
#include "platform/os/NativePath.h"

#include <cstdarg>
#include <cstdio>

bool LogEnabled = false;

namespace {

std::string logPath;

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
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<std::size_t>(length));
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    va_end(args);

    ErrorLog(line);
}

void ErrorLog(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    if (LogEnabled) {
        AppendToLogFile(line);
    }
}
