/*
 * Serves as the listening end a driven program connects to. Each driver binds an
 * abstract-namespace name made from the process id and a process-wide count. It accepts the single
 * connection on the first Next, then splits the stream into reports framed by a "turn <pass>" line
 * and an "end" line. Every wait polls in short slices and checks the child process without reaping
 * it, so a program that died is told as Ended rather than Hung. Answer sends replies on the same
 * connection.
 */
#include "tests/game/PlayDriver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Counts drivers in this process so each gets its own name; it is atomic for drivers made on
// several threads.
std::atomic<int> drivers{0};

// A slice of a wait, after which the program's process is looked at again.
constexpr int kSliceMilliseconds = 100;

bool Exited(int pid) {
    siginfo_t info{};
    // WNOWAIT: the status stays for the caller's own wait.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

} // namespace

PlayDriver::PlayDriver() {
    const std::string wanted =
        "orvex-random-" + std::to_string(::getpid()) + "-" + std::to_string(++drivers);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays zero from the value-initialisation, which puts the name in the abstract
    // namespace. The name follows it with no terminator, and the length counts just the zero byte
    // and the name.
    std::memcpy(address.sun_path + 1, wanted.data(), wanted.size());
    listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + wanted.size());
    if (listening >= 0 &&
        ::bind(listening, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        ::listen(listening, 1) == 0) {
        // The name is set only when socket, bind and listen all succeed.
        name = wanted;
    }
}

PlayDriver::~PlayDriver() {
    if (connection >= 0) {
        ::close(connection);
    }
    if (listening >= 0) {
        ::close(listening);
    }
}

bool PlayDriver::WaitReadable(int handle, int pid, double seconds, bool& ended) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wanted{handle, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, kSliceMilliseconds);
        if (ready > 0) {
            return true;
        }
        // EINTR just retries; any other poll error counts as the program gone.
        if (ready < 0 && errno != EINTR) {
            ended = true;
            return false;
        }
        if (Exited(pid)) {
            // Whatever it sent before it ended is still there to read.
            ended = ::poll(&wanted, 1, 0) <= 0;
            return !ended;
        }
    }
    return false;
}

PlayDriver::Heard PlayDriver::Next(int pid, double seconds, int& pass, std::string& report) {
    bool ended = false;
    if (connection < 0) {
        if (!WaitReadable(listening, pid, seconds, ended)) {
            return ended ? Heard::Ended : Heard::Hung;
        }
        connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return Heard::Ended;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        // Takes only the first whole report; anything after it stays in received for the next
        // call. Example: "turn 7\nA\nB\nend\n" gives pass 7 and report "A\nB\n", and the erase
        // removes through "\nend\n".
        const std::size_t end = received.find("\nend\n");
        if (end != std::string::npos) {
            const std::string whole = received.substr(0, end + 1);
            received.erase(0, end + 5);
            const std::size_t first = whole.find('\n');
            if (!whole.starts_with("turn ")) {
                return Heard::Ended;
            }
            pass = std::atoi(whole.c_str() + 5);
            report = whole.substr(first + 1);
            return Heard::Report;
        }
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        // Every read for this report shares the one deadline, so the time left shrinks with each
        // round.
        if (left <= 0 || !WaitReadable(connection, pid, left, ended)) {
            return ended ? Heard::Ended : Heard::Hung;
        }
        char buffer[65536];
        const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the program closed its end.
        if (got <= 0) {
            return Heard::Ended;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
}

bool PlayDriver::Answer(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t wrote =
            ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}
