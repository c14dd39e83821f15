#include "tests/support/WatchedFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A watcher process that outlives this one: it waits until the pipe's last writer, this process,
// is gone however it ended, then removes this process's folders of the kind. It runs in a
// session of its own, so that an interrupt from the terminal or a signal to the process group
// does not stop it first.
void StartWatcher(const std::string& kind) {
    static std::mutex lock;
    // By process too: a child forked without exec keeps the set but is watched by nobody.
    static std::set<std::pair<pid_t, std::string>> watched;
    const std::lock_guard<std::mutex> hold(lock);
    if (!watched.emplace(::getpid(), kind).second) {
        return;
    }
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // the calls that are safe there, as another thread may hold the allocator's lock.
    const std::string root = TemporaryRoot().string();
    const std::string prefix = kind + "-" + std::to_string(::getpid()) + "-";
    const char* const script = "cat >/dev/null; rm -rf -- \"$0\"/\"$1\"*";
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return; // the owners still remove their folders when they end normally
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::dup2(ends[0], STDIN_FILENO);
        ::execl("/bin/sh", "sh", "-c", script, root.c_str(), prefix.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
    }
    // The write end stays open for the life of the process; the programs it starts do not
    // inherit it (close on exec), so that the watcher never waits for them.
}

} // namespace

fs::path TemporaryRoot() {
    const char* const folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != '\0' ? fs::path(folder) : fs::path("/tmp");
}

fs::path MakeWatchedFolder(const std::string& kind, const std::string& purpose) {
    StartWatcher(kind);
    const std::string name = kind + "-" + std::to_string(::getpid()) + "-" +
                             (purpose.empty() ? "" : purpose + "-") + "XXXXXX";
    std::string pattern = (TemporaryRoot() / name).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder under " +
                                 TemporaryRoot().string());
    }
    return pattern;
}
