/*
 * Turns the data's backslash-separated names into paths for this system and answers small
 * questions about the current folder, the program's folder and files, through the standard
 * filesystem library and POSIX calls.
 */
#include "platform/os/NativePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

std::string NativePath(std::string_view name) {
    std::string path(name);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    // An empty name stays empty here; without this return, lexically_normal would leave it empty
    // and the "." below would replace it.
    if (path.empty()) {
        return path;
    }
    // Example: "data\..\config.txt" becomes "data/../config.txt" above and "config.txt" here,
    // without looking at the disk.
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    // lexically_normal turns "a/.." into "."; an empty result never names anything.
    return normal.empty() ? std::string(".") : normal;
}

bool IsAbsoluteName(std::string_view name) {
    // Only the second character is checked for ':', so "C:" and "x:y" both count as names of their
    // own.
    return (!name.empty() && name.front() == '/') || (name.size() >= 2 && name[1] == ':');
}

std::string CurrentFolder() {
    // current_path asks getcwd for a buffer of the right size: no length limit.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

bool EnterFolder(const std::string& nativePath) {
    return ::chdir(nativePath.c_str()) == 0;
}

std::string ProgramFolder() {
    std::error_code error;
    // On Linux /proc/self/exe is a link to the running program; parent_path drops the program's
    // file name.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

bool IsRegularFile(const std::string& nativePath) {
    struct stat info;
    return ::stat(nativePath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
