// A test program's temporary folders go however it ends: stopped by a signal (a time-out's
// termination, an interrupt) or killed outright, it leaves none behind.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Only a guard against a watcher that never acts, far beyond what removing a folder takes.
constexpr auto kGoneWithin = std::chrono::minutes(10);

// A child test process that makes a folder with a file in it, tells its path through the pipe
// and waits to be stopped; the path, or empty when it could not be had.
std::string StartHolder(pid_t& child) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return {};
    }
    child = ::fork();
    if (child == 0) {
        // A test program as ctest or a terminal stops it: the signals' own action, whatever this
        // process took over (SDL, once a test has started video, turns them into a quit event).
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::close(ends[0]);
        const TempFolder folder;
        folder.Write("player/0.pla", std::string(64 * 1024, 'x'));
        const std::string path = folder.Path() + "\n";
        if (::write(ends[1], path.data(), path.size()) != static_cast<ssize_t>(path.size())) {
            ::_exit(1);
        }
        while (true) {
            ::pause();
        }
    }
    ::close(ends[1]);
    std::string path;
    char letter = 0;
    while (::read(ends[0], &letter, 1) == 1 && letter != '\n') {
        path += letter;
    }
    ::close(ends[0]);
    return path;
}

TEST(WatchedFolder, AProgramStoppedMidTestLeavesNoFolder) {
    struct Holder {
        int signal;
        pid_t child = -1;
        std::string path;
    };
    std::vector<Holder> holders = {{SIGTERM, -1, ""}, {SIGINT, -1, ""}, {SIGKILL, -1, ""}};
    for (Holder& holder : holders) {
        holder.path = StartHolder(holder.child);
        ASSERT_GT(holder.child, 0);
        ASSERT_FALSE(holder.path.empty());
        EXPECT_TRUE(fs::exists(holder.path + "/player/0.pla"));
        EXPECT_NE(holder.path.find("orvex-test-" + std::to_string(holder.child) + "-"),
                  std::string::npos);
    }
    for (const Holder& holder : holders) {
        ASSERT_EQ(::kill(holder.child, holder.signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(holder.child, &status, 0), holder.child);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    const auto deadline = std::chrono::steady_clock::now() + kGoneWithin;
    for (const Holder& holder : holders) {
        SCOPED_TRACE(::strsignal(holder.signal));
        while (fs::exists(holder.path) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(fs::exists(holder.path));
        std::error_code ignored;
        fs::remove_all(holder.path, ignored);
    }
}

} // namespace
