#pragma once

#include <filesystem>
#include <string>

// The temporary folder: $TMPDIR, else /tmp.
std::filesystem::path TemporaryRoot();

// Makes a fresh folder "KIND-PID-XXXXXX" ("KIND-PID-PURPOSE-XXXXXX" with a purpose) under the
// temporary folder, for the files of a test or a benchmark. The owner removes it when done; and
// a watcher process removes every folder of this process's kinds once the process is gone,
// however it ended: a signal (a time-out's termination, an interrupt), a crash or a kill.
// Throws std::runtime_error when the folder cannot be made.
std::filesystem::path MakeWatchedFolder(const std::string& kind, const std::string& purpose = "");
