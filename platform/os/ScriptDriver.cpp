/*
 * Speaks the line protocol of a scripted run's driver over a Unix stream socket in the abstract
 * namespace. Connect opens the socket once. Each Turn sends the pass and the report, then reads
 * answer lines through ReadLine, which keeps the bytes after the last line break in received for
 * the next call, so a line split across reads and several lines in one read are both handled. The
 * answer's script lines are gathered and parsed by ParseInputScript, so the driver writes the same
 * language as a script file.
 */
#include "platform/os/ScriptDriver.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace {

// An answer longer than this is no driver's.
constexpr std::size_t kMaxAnswer = 1 << 20;

// Loops because send may take only part of the text. MSG_NOSIGNAL makes a closed peer fail the
// call instead of raising SIGPIPE, and a send interrupted by a signal is retried.
bool SendAll(int socket, std::string_view text) {
    while (!text.empty()) {
        const ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace

ScriptDriver::~ScriptDriver() {
    if (socket >= 0) {
        ::close(socket);
    }
}

bool ScriptDriver::Connect(const std::string& name, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The first byte 0 puts the name in the abstract namespace; the rest must fit after it.
    if (name.empty() || name.size() + 1 > sizeof(address.sun_path)) {
        error = "the driver's name is empty or too long";
        return false;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The length counts only the leading zero and the name's bytes: abstract names carry no
    // terminator, so any trailing zeros counted here would become part of the name.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (socket < 0 || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        error = std::string("no driver listens: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool ScriptDriver::ReadLine(std::string& line) {
    while (true) {
        if (const std::size_t end = received.find('\n'); end != std::string::npos) {
            line = received.substr(0, end);
            received.erase(0, end + 1);
            return true;
        }
        // Checked only when no whole line is buffered, so a driver that never sends a line break
        // cannot grow received much beyond kMaxAnswer plus one read.
        if (received.size() > kMaxAnswer) {
            return false;
        }
        char buffer[4096];
        const ssize_t got = ::recv(socket, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ScriptDriver::Turn(int pass, std::string_view report, std::vector<ScriptedEvent>& events,
                        std::optional<int>& next) {
    // Cleared first, so every false return, like a "done" answer, leaves no next turn.
    next.reset();
    if (socket < 0) {
        return false;
    }
    std::string told = "turn " + std::to_string(pass) + "\n";
    told += report;
    if (!report.empty() && report.back() != '\n') {
        told += '\n';
    }
    told += "end\n";
    if (!SendAll(socket, told)) {
        return false;
    }
    std::string script;
    while (true) {
        std::string line;
        if (!ReadLine(line)) {
            return false; // the driver went away without a whole answer
        }
        if (line == "done") {
            break;
        }
        if (line.starts_with("next ")) {
            int turn = 0;
            const std::string_view number = std::string_view(line).substr(5);
            const auto [stop, failure] =
                std::from_chars(number.data(), number.data() + number.size(), turn);
            // The number must run to the line's end and lie after this pass: "next 3" at pass 3
            // fails, so turns always move forward.
            if (failure != std::errc() || stop != number.data() + number.size() || turn <= pass) {
                return false;
            }
            next = turn;
            break;
        }
        script += line;
        script += '\n';
        if (script.size() > kMaxAnswer) {
            return false;
        }
    }
    std::vector<ScriptedEvent> answered;
    std::string error;
    // The whole answer is parsed and checked before anything is appended, so a bad line or an
    // event before the pass rejects the turn and events stays as it was.
    if (!ParseInputScript(script, answered, error)) {
        return false;
    }
    for (const ScriptedEvent& event : answered) {
        if (event.pass < pass) {
            return false;
        }
    }
    events.insert(events.end(), answered.begin(), answered.end());
    return true;
}
