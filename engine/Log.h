#pragma once

#include <string>

// The debug log writes only while this is set ("create_log" in the configuration).
extern bool LogEnabled;

// Where the log goes: the save folder followed by "\log.txt" (separators are made native).
void SetLogPath(const std::string& path);
const std::string& LogPath();

// printf-style progress line: to standard error (the debugger output here) and appended to the
// log file, as a player file is written: never through a link, never into anything but a
// regular file. Nothing at all happens while LogEnabled is false.
[[gnu::format(printf, 1, 2)]] void DebugLog(const char* format, ...);

// A line the player must be able to read, whether the log is on or not: to standard error
// always, and appended to the log file while the log is on.
void ErrorLog(const std::string& line);

// printf-style warning about data the game goes on without (a damaged or missing file, a name
// that finds nothing): one line, told as ErrorLog tells, whatever the log setting, with the data
// files being read that it does not name (see DataNamesFrom), and only the first time it comes,
// so that a file damaged for every frame is one line, not one a frame.
[[gnu::format(printf, 1, 2)]] void Warn(const char* format, ...);
// Lets every warning be told again (tests that damage the same file twice).
void ForgetWarnings();
