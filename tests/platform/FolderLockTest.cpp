#include "platform/os/FolderLock.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(FolderLock, OneHolderAtATimeAndTheLockEndsWithItsHolder) {
    TempFolder folder;
    const std::string path = folder / "orvex.lock";
    std::string error;
    FolderLock first;
    ASSERT_EQ(first.Take(path, error), FolderLock::Result::Held) << error;
    // Taken again by its holder, it stays held.
    EXPECT_EQ(first.Take(path, error), FolderLock::Result::Held);

    // Another holder, in this process or another, finds it taken.
    FolderLock second;
    EXPECT_EQ(second.Take(path, error), FolderLock::Result::InUse);
    EXPECT_FALSE(second.Held());
    const pid_t child = ::fork();
    if (child == 0) {
        FolderLock other;
        std::string reason;
        ::_exit(other.Take(path, reason) == FolderLock::Result::InUse ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.Release();
    EXPECT_EQ(second.Take(path, error), FolderLock::Result::Held);
}

TEST(FolderLock, AHolderThatEndsWithoutReleasingKeepsNoOneOut) {
    TempFolder folder;
    const std::string path = folder / "orvex.lock";
    const pid_t child = ::fork();
    if (child == 0) {
        FolderLock held;
        std::string error;
        held.Take(path, error);
        ::_exit(held.Held() ? 0 : 1); // no Release: the process's end lets it go
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FolderLock next;
    std::string error;
    EXPECT_EQ(next.Take(path, error), FolderLock::Result::Held) << error;
}

TEST(FolderLock, ALockFileThatCannotBeMadeIsUnavailableWithTheReason) {
    TempFolder folder;
    FolderLock lock;
    std::string error;
    EXPECT_EQ(lock.Take(folder / "no folder/orvex.lock", error), FolderLock::Result::Unavailable);
    EXPECT_NE(error.find("no folder/orvex.lock"), std::string::npos) << error;
    EXPECT_FALSE(lock.Held());
}

} // namespace
