#include "tests/support/LogCapture.h"

#include "engine/Log.h"

#include <filesystem>

LogCapture::LogCapture() : wasEnabled(LogEnabled), previousPath(LogPath()) {
    SetLogPath(folder / "log.txt");
    LogEnabled = true;
    // What a test before this one warned of is told again here.
    ForgetWarnings();
}

LogCapture::~LogCapture() {
    LogEnabled = wasEnabled;
    SetLogPath(previousPath);
}

std::string LogCapture::Text() const {
    const std::string path = folder / "log.txt";
    return std::filesystem::exists(path) ? ReadFileBytes(path) : std::string();
}
