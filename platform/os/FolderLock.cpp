#include "platform/os/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

// The byte the holder locks, and the one its visitors share. An older build's holder locks the
// whole file, and so both.
constexpr off_t kHolderByte = 0;
constexpr off_t kVisitorByte = 1;

struct flock LockBytes(short type, off_t start) {
    struct flock bytes {};
    bytes.l_type = type;
    bytes.l_whence = SEEK_SET;
    bytes.l_start = start;
    bytes.l_len = 1;
    return bytes;
}

} // namespace

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Take(const std::string& path, std::string& error) {
    if (Held() && path == lockedPath) {
        return Result::Held;
    }
    Release();
    const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (handle < 0) {
        error = "Cannot open " + path + ": " + std::system_category().message(errno);
        return Result::Unavailable;
    }
    // A record lock (not flock), since network file systems carry only these between machines.
    // An open file description's lock, so that a second descriptor of the same process (a test
    // that starts the game twice) sees it taken as another process would. The holder's byte;
    // the visitors' is the next (Visit).
    struct flock held = LockBytes(F_WRLCK, kHolderByte);
    if (::fcntl(handle, F_OFD_SETLK, &held) != 0) {
        const int reason = errno;
        ::close(handle);
        if (reason == EAGAIN || reason == EACCES) {
            return Result::InUse;
        }
        error = "Cannot lock " + path + ": " + std::system_category().message(reason);
        return Result::Unavailable;
    }
    // The visits counted are this holder's (SeeVisits); a file that cannot be emptied counts
    // those of the runs before too, which changes nothing.
    (void)!::ftruncate(handle, 0);
    file = handle;
    lockedPath = path;
    return Result::Held;
}

void FolderLock::Release() {
    if (file >= 0) {
        ::close(file);
        file = -1;
        lockedPath.clear();
    }
    if (visiting >= 0) {
        ::close(visiting);
        visiting = -1;
    }
}

void FolderLock::Visit(const std::string& path) {
    Release();
    const int handle = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        return;
    }
    // Present first, then counted: a holder that sees the count grow sees the visitor too until
    // it has gone.
    struct flock visitor = LockBytes(F_RDLCK, kVisitorByte);
    if (::fcntl(handle, F_OFD_SETLK, &visitor) != 0) {
        ::close(handle);
        return;
    }
    const char mark = '\n';
    if (::pwrite(handle, &mark, 1, ::lseek(handle, 0, SEEK_END)) != 1) {
        ::close(handle);
        return;
    }
    visiting = handle;
}

FolderLock::Visits FolderLock::SeeVisits() const {
    Visits visits;
    struct stat info {};
    if (file < 0 || ::fstat(file, &info) != 0) {
        return visits;
    }
    visits.count = static_cast<int64_t>(info.st_size);
    struct flock probe = LockBytes(F_WRLCK, kVisitorByte);
    visits.present = ::fcntl(file, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    return visits;
}
