/*
 * Makes the benchmark folder through the watched-folder helper and removes it, errors ignored,
 * when destroyed.
 */
#include "bench/BenchFolder.h"

#include "tests/support/WatchedFolder.h"

#include <system_error>

BenchFolder::BenchFolder(const std::string& purpose)
    : path(MakeWatchedFolder("orvex-bench", purpose)) {}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
