#include "platform/os/ScriptDriver.h"

#include "platform/os/Clock.h"
#include "platform/os/Messages.h"
#include "platform/os/ScriptedInput.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A driver on a socket of its own: it answers each turn with the next of its answers, keeps
// what it was told, and hangs up after its last answer.
class FakeDriver {
public:
    explicit FakeDriver(std::vector<std::string> answers) {
        name = "orvex-driver-test-" + std::to_string(::getpid());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        EXPECT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(listening, 1), 0);
        thread = std::thread([this, answers = std::move(answers)] {
            const int connection = ::accept(listening, nullptr, nullptr);
            for (const std::string& answer : answers) {
                std::string turn;
                while (!turn.ends_with("end\n")) {
                    char c = 0;
                    if (::recv(connection, &c, 1, 0) != 1) {
                        ::close(connection);
                        return;
                    }
                    turn += c;
                }
                told.push_back(turn);
                ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            ::close(connection);
        });
    }
    ~FakeDriver() {
        thread.join();
        ::close(listening);
    }

    std::string name;
    std::vector<std::string> told; // each turn as the game told it, read after the driver ends

private:
    int listening = -1;
    std::thread thread;
};

// "PASS down|up KEY-OR-BUTTON X Y" for each event.
std::vector<std::string> DescribeEvents(const std::vector<ScriptedEvent>& events) {
    std::vector<std::string> lines;
    for (const ScriptedEvent& scripted : events) {
        const SyntheticEvent& event = scripted.event;
        const bool down = event.type == SyntheticEvent::Type::KeyDown ||
                          event.type == SyntheticEvent::Type::ButtonDown;
        const bool move = event.type == SyntheticEvent::Type::MouseMove;
        lines.push_back(std::to_string(scripted.pass) +
                        (move   ? " move "
                         : down ? " down "
                                : " up ") +
                        std::to_string(event.key) + " " + std::to_string(event.x) + " " +
                        std::to_string(event.y));
    }
    return lines;
}

struct TurnCase {
    const char* name;
    const char* answer;
    bool whole; // an answer the run takes
    std::vector<std::string> events;
    std::optional<int> next;
};

// A failure names the case, not the bytes of its row.
void PrintTo(const TurnCase& turn, std::ostream* out) {
    *out << turn.name;
}

class ADriversTurn : public testing::TestWithParam<TurnCase> {};

// At a turn at pass 5 the game tells its report and takes the answer: events from that pass on,
// then the next turn after it, or none.
TEST_P(ADriversTurn, TellsTheReportAndTakesAWholeAnswerOnly) {
    const TurnCase& turn = GetParam();
    std::vector<ScriptedEvent> events;
    std::optional<int> next = 3;
    bool whole = false;
    std::vector<std::string> told;
    {
        FakeDriver driver({turn.answer});
        ScriptDriver game;
        std::string error;
        ASSERT_TRUE(game.Connect(driver.name, error)) << error;
        whole = game.Turn(5, "process GameProc\nheld acorn", events, next);
        if (!whole) {
            events.clear();
        }
        told = driver.told;
    }
    EXPECT_EQ(told, std::vector<std::string>{"turn 5\nprocess GameProc\nheld acorn\nend\n"});
    EXPECT_EQ(whole, turn.whole);
    EXPECT_EQ(DescribeEvents(events), turn.events);
    if (turn.whole) {
        EXPECT_EQ(next, turn.next);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ADriversTurn,
    testing::Values(
        TurnCase{"events_and_the_next_turn",
                 "5 click 10 20\n9 keydown 65\nnext 12\n",
                 true,
                 {"5 move 0 10 20", "5 down 1 10 20", "9 up 1 10 20", "9 down 65 0 0"},
                 12},
        TurnCase{"done", "done\n", true, {}, std::nullopt},
        TurnCase{"an_event_before_the_turn", "4 keydown 65\nnext 9\n", false, {}, std::nullopt},
        TurnCase{"a_next_turn_not_after_it", "6 keydown 65\nnext 5\n", false, {}, std::nullopt},
        TurnCase{"a_line_that_is_no_script", "6 jump\nnext 9\n", false, {}, std::nullopt},
        TurnCase{"gone_before_the_end", "6 keydown 65\n", false, {}, std::nullopt}),
    [](const testing::TestParamInfo<TurnCase>& turn) { return std::string(turn.param.name); });

TEST(ScriptDriver, NoneListeningIsToldAsTheReason) {
    ScriptDriver game;
    std::string error;
    EXPECT_FALSE(game.Connect("orvex-driver-test-nobody-" + std::to_string(::getpid()), error));
    EXPECT_THAT(error, testing::HasSubstr("no driver listens"));
}

// A driven run hands out the driver's events among the script's at their passes exactly as one
// script of them all, in the order sent, does: a run is played again from what its driver sent.
TEST(DrivenRun, HandsOutTheEventsAsTheScriptOfAllItsEventsWould) {
    ResetSeams();
    ClearMessages();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!InitVideo()) {
        GTEST_SKIP() << "no display";
    }
    ASSERT_TRUE(RegisterWindowClass("DrivenRunTest", DefWindowProc));
    Window* window = CreateWindow("DrivenRunTest", "DrivenRunTest", 320, 200, false);
    ASSERT_NE(window, nullptr);
    // The keys handed out at each look into the queue (a pass), "PASS down|up KEY".
    const auto play = [] {
        std::vector<std::string> keys;
        for (int pass = 1; pass <= 8; ++pass) {
            std::vector<SyntheticEvent> events;
            Seams().eventSource(events);
            for (const SyntheticEvent& event : events) {
                keys.push_back(std::to_string(pass) +
                               (event.type == SyntheticEvent::Type::KeyDown ? " down " : " up ") +
                               std::to_string(event.key));
            }
        }
        return keys;
    };
    const std::string script = "3 keydown a\n";
    const std::vector<std::string> answers = {"3 keydown b\n6 keyup a\nnext 4\n",
                                              "4 keydown c\n6 keyup b\n7 keyup c\ndone\n"};
    std::vector<std::string> driven;
    {
        FakeDriver driver(answers);
        auto game = std::make_unique<ScriptDriver>();
        std::string error;
        ASSERT_TRUE(game->Connect(driver.name, error)) << error;
        std::vector<ScriptedEvent> events;
        ASSERT_TRUE(ParseInputScript(script, events, error));
        InstallScriptedRun(std::move(events), false, std::move(game));
        driven = play();
    }
    std::vector<ScriptedEvent> all;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script + "3 keydown b\n6 keyup a\n4 keydown c\n6 keyup b\n"
                                          "7 keyup c\n",
                                 all, error));
    InstallScriptedRun(std::move(all), false);
    EXPECT_EQ(play(), driven);
    EXPECT_THAT(driven, testing::ElementsAre("3 down 65", "3 down 66", "4 down 67", "6 up 65",
                                             "6 up 66", "7 up 67"));

    DestroyWindow(window);
    UnregisterWindowClass("DrivenRunTest");
    ResetSeams();
    SetClockSource(nullptr);
    ClearMessages();
}

} // namespace
