#pragma once

#include <string>

// One game per player folder: the holder keeps an advisory lock on a file in the folder for as
// long as it runs, so that a second game on the same folder (another container, another machine
// sharing the home folder, where the single-instance name is not seen) finds it taken. The lock
// is the operating system's own record lock, which network file systems carry between machines;
// it ends with the process however the process ends, so nothing a crash leaves keeps the next
// game out.
class FolderLock {
public:
    enum class Result {
        Held,        // the lock is ours
        InUse,       // another process holds it
        Unavailable, // the file cannot be made or the file system gives no locks (error says why)
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on the file at path (native), made empty when missing. A lock already held
    // on the same path is kept; one on another path is let go first.
    Result Take(const std::string& path, std::string& error);
    void Release();
    bool Held() const { return file >= 0; }

private:
    int file = -1;
    std::string lockedPath;
};
