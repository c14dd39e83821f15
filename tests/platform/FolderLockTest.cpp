#include "platform/os/FolderLock.h"

#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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

// A game refused the folder stays known to the holder as a visitor while it runs, however it
// ends; each visit counts. A holder of an older build, which locks the whole file, sees none.
TEST(FolderLock, TheHolderSeesEachRefusedGameAndWhenItHasEnded) {
    TempFolder folder;
    const std::string path = folder / "orvex.lock";
    std::string error;
    FolderLock holder;
    ASSERT_EQ(holder.Take(path, error), FolderLock::Result::Held) << error;
    const FolderLock::Visits none = holder.SeeVisits();
    EXPECT_FALSE(none.present);

    FolderLock refused;
    ASSERT_EQ(refused.Take(path, error), FolderLock::Result::InUse);
    refused.Visit(path);
    const FolderLock::Visits visiting = holder.SeeVisits();
    EXPECT_TRUE(visiting.present);
    EXPECT_GT(visiting.count, none.count);
    // The visitor holds no lock of the folder: a third game is refused as well.
    FolderLock third;
    EXPECT_EQ(third.Take(path, error), FolderLock::Result::InUse);
    refused.Release();
    EXPECT_FALSE(holder.SeeVisits().present);
    EXPECT_EQ(holder.SeeVisits().count, visiting.count);

    // Another process, killed while its box is up, is gone as well; its visit counted.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        FolderLock other;
        other.Visit(path);
        const char mark = 'v';
        (void)!::write(ready[1], &mark, 1);
        ::pause();
        ::_exit(0);
    }
    char mark = 0;
    ASSERT_EQ(::read(ready[0], &mark, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(holder.SeeVisits().present);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(holder.SeeVisits().present);
    EXPECT_GT(holder.SeeVisits().count, visiting.count);

    // A new holder counts from nothing.
    holder.Release();
    ASSERT_EQ(holder.Take(path, error), FolderLock::Result::Held);
    EXPECT_EQ(holder.SeeVisits().count, 0);

    // An older build's holder locks the whole file: a visit leaves no mark and no hold.
    holder.Release();
    const int whole = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(whole, 0);
    struct flock all {};
    all.l_type = F_WRLCK;
    all.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(whole, F_OFD_SETLK, &all), 0);
    EXPECT_EQ(refused.Take(path, error), FolderLock::Result::InUse);
    refused.Visit(path);
    struct stat info {};
    ASSERT_EQ(::fstat(whole, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    ::close(whole);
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
