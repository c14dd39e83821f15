#include "bench/BenchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path TemporaryRoot() {
    const char* const folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != '\0' ? fs::path(folder) : fs::path("/tmp");
}

std::string Prefix() {
    return "orvex-bench-" + std::to_string(::getpid()) + "-";
}

// A watcher process that outlives this one: it waits until the pipe's last writer, this process,
// is gone however it ended (a crash or a kill included), then removes this process's folders. It
// runs in a session of its own, so that an interrupt from the terminal does not stop it first.
void StartWatcher() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // the calls that are safe there, as another thread may hold the allocator's lock.
    const std::string root = TemporaryRoot().string();
    const std::string pid = std::to_string(::getpid());
    const char* const script = "cat >/dev/null; rm -rf -- \"$0\"/orvex-bench-\"$1\"-*";
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return; // the folders are still removed on a normal exit
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::dup2(ends[0], STDIN_FILENO);
        ::execl("/bin/sh", "sh", "-c", script, root.c_str(), pid.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
    }
    // The write end stays open for the life of the process; exec of another program closes it.
}

} // namespace

BenchFolder::BenchFolder(const std::string& purpose) {
    StartWatcher();
    std::string pattern = (TemporaryRoot() / (Prefix() + purpose + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder under " +
                                 TemporaryRoot().string());
    }
    path = pattern;
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}
