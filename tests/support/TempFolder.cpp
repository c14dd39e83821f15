/*
 * Gives tests a folder of their own, made by MakeWatchedFolder, with helpers to fill it and to
 * read back what code under test wrote. The constructor can move the process into the folder and
 * remember where it was; the destructor moves back and then deletes everything.
 */
#include "tests/support/TempFolder.h"

#include "tests/support/WatchedFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

// previousFolder stays empty unless the folder was entered, and that is how the destructor knows
// whether to move back.
TempFolder::TempFolder(Enter enter) : path(MakeWatchedFolder("orvex-test").string()) {
    if (enter == Enter::Yes) {
        previousFolder = fs::current_path().string();
        fs::current_path(path);
    }
}

TempFolder::~TempFolder() {
    // The error_code overloads keep the destructor from throwing; moving out first keeps the
    // process from working inside a folder that is then removed.
    std::error_code error;
    if (!previousFolder.empty()) {
        fs::current_path(previousFolder, error);
    }
    fs::remove_all(path, error);
}

std::string TempFolder::operator/(std::string_view relative) const {
    return path + "/" + std::string(relative);
}

void TempFolder::Write(std::string_view relative, std::string_view bytes) const {
    const fs::path file = *this / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void TempFolder::MakeFolder(std::string_view relative) const {
    fs::create_directories(*this / relative);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT rather than ASSERT lets the test go on, and an unopened stream yields an empty
    // string.
    EXPECT_TRUE(in.is_open()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TemporaryCopies(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string prefix = file.filename().string() + ".";
    std::vector<std::string> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // For "save.dat" the prefix is "save.dat.": "save.dat.12.3.tmp" leaves "12.3.tmp", which
        // has two dots, and matches, while "save.dat.tmp" leaves "tmp", which has none.
        if (name.starts_with(prefix) && name.ends_with(".tmp") &&
            std::count(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       '.') == 2) {
            copies.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified, so sorting gives callers a stable list to compare.
    std::sort(copies.begin(), copies.end());
    return copies;
}
