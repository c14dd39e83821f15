#pragma once

#include <cstdint>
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

    // A game refused the folder (InUse) stays known to the holder as a visitor for as long as it
    // runs, until Release or its end, however it ends: its box takes the focus from the holder,
    // which can then tell when it has gone. Nothing happens when the file cannot be opened or
    // the holder is of a build that locks the whole file.
    void Visit(const std::string& path);
    // What the holder sees of the games refused its folder: a count that grows with every visit
    // (the file's size: each visitor adds a byte), and whether one still runs.
    struct Visits {
        int64_t count = 0;
        bool present = false;
    };
    Visits SeeVisits() const;

private:
    int file = -1;
    std::string lockedPath;
    int visiting = -1; // a visitor's hold on the file (Visit)
};
