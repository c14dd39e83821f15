#include "platform/os/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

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
    // that starts the game twice) sees it taken as another process would.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(handle, F_OFD_SETLK, &whole) != 0) {
        const int reason = errno;
        ::close(handle);
        if (reason == EAGAIN || reason == EACCES) {
            return Result::InUse;
        }
        error = "Cannot lock " + path + ": " + std::system_category().message(reason);
        return Result::Unavailable;
    }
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
}
