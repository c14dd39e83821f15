#pragma once

#include <filesystem>
#include <string>

// A fresh folder for a benchmark's files under the temporary folder ($TMPDIR, else /tmp), removed
// with everything in it when the object goes, and by the watcher of the tests' folders however
// the program ends (tests/support/WatchedFolder.h). Its name is
// "orvex-bench-PID-PURPOSE-XXXXXX".
class BenchFolder {
public:
    // Throws std::runtime_error when the folder cannot be made.
    explicit BenchFolder(const std::string& purpose);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& relative) const { return path / relative; }

private:
    std::filesystem::path path;
};
