/*
 * Drives the high-score service's asynchronous Begin operations against the fixture's test server
 * and checks what a host window sees. Each Begin call returns at once. A worker thread then runs
 * the request, stores the lists and error properties, and posts the completion message, which
 * NextCompletion picks up. Begin calls that arrive while the worker is busy are merged into one
 * run that uses the last arguments. A Stop call ends the worker for both operations, while the
 * synchronous calls keep working. The tests read properties only after a completion or a stop,
 * since the worker may still be writing them.
 */
#include "platform/com/CodePage.h"
#include "services/ServicesModule.h"
#include "tests/services/HighScoreFixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using HighScoreWorkerTest = HighScoreFixture;

// A completion carries the message number given to Begin with both parameters zero. Success or
// failure is read from the error properties, not from the message.
void ExpectCompletion(const std::optional<WindowMessage>& message) {
    ASSERT_TRUE(message.has_value()) << "no completion was posted";
    EXPECT_EQ(message->message, HighScoreFixture::kDone);
    EXPECT_EQ(message->wParam, 0u);
    EXPECT_EQ(message->lParam, 0);
}

TEST_F(HighScoreWorkerTest, ABegunGetCompletesWithAPostedMessage) {
    // The worker may already be running when Begin returns, so the properties are read only once
    // it has completed.
    ASSERT_EQ(BeginGet(), S_OK);
    ExpectCompletion(NextCompletion());
    // The expected outcome holds the result, the error number and its text. A successful get still
    // carries the text for error number 0.
    EXPECT_EQ(Observe(S_OK), (Outcome{S_OK, 0, "error number: 0"}));
    EXPECT_EQ(Scores(kAlltimeList), kAlltime);
    EXPECT_EQ(Scores(kMonthlyList), kMonthly);
    EXPECT_EQ(GameFolder(), "crypt quest");
    EXPECT_FALSE(PostedCompletion()) << "one completion for one operation";
}

TEST_F(HighScoreWorkerTest, ABegunReportCompletesWithAPostedMessage) {
    // Six thousand million needs more than 32 bits, and the check on the recorded inner document
    // shows it arrives whole.
    ASSERT_EQ(BeginReport("Eve", 6000000000), S_OK);
    ExpectCompletion(NextCompletion());
    EXPECT_EQ(Observe(S_OK), (Outcome{S_OK, 0, ""}));
    ASSERT_EQ(server.Calls().size(), 1u);
    EXPECT_NE(server.Calls()[0].innerDocument.find("<value>6000000000</value>"), std::string::npos);
}

TEST_F(HighScoreWorkerTest, TheWindowIsTheLowHalfOfTheHandle) {
    // The high 32 bits hold 0x7ABC and the low 32 hold the fixture's window. Since the completion
    // still arrives, only the low half picks the window.
    const int64_t handle = int64_t{0x7ABC} << 32 | window;
    ASSERT_EQ(service->BeginGetHighScores(Bstr::FromNarrow(kKey).Get(), kGame, 10,
                                          Bstr::FromNarrow(kLogin).Get(),
                                          Bstr::FromNarrow(kPassword).Get(), handle, kDone),
              S_OK);
    ExpectCompletion(NextCompletion());
}

TEST_F(HighScoreWorkerTest, AFailedOperationStillCompletesAndNeverLeavesErrorZero) {
    const struct {
        const char* what;
        ServerFault fault;
        Outcome outcome;
    } cases[] = {
        {"SOAP fault",
         {ServerFault::Kind::SoapFault},
         {S_OK, 7, "The server returned a SOAP fault."}},
        {"a status of the server",
         {ServerFault::Kind::Status, 0, 0, 51},
         {S_OK, 51, "error number: 51"}},
        // Synchronously this leaves 0 beside E_FAIL; a host waiting for the message sees only
        // the properties.
        {"payload of another key", {ServerFault::Kind::WrongKey}, {S_OK, 17, "unknown error"}},
    };
    // Each case scripts a server fault. Begin still returns S_OK because the failure happens on
    // the worker, which posts a completion and leaves a non-zero error number and empty lists. For
    // example, a server status of 51 becomes error number 51.
    for (const auto& c : cases) {
        server.SetFault(c.fault);
        ASSERT_EQ(BeginGet(), S_OK) << c.what;
        ExpectCompletion(NextCompletion());
        EXPECT_EQ(Observe(S_OK), c.outcome) << c.what;
        EXPECT_TRUE(Scores(kAlltimeList).empty()) << c.what;
    }
}

TEST_F(HighScoreWorkerTest, BegunOperationsWaitingTogetherRunOnceWithTheLastArguments) {
    // The Held fault keeps the server from answering, so the worker stays busy inside the report
    // while the two gets are queued.
    server.SetFault({ServerFault::Kind::Held});
    ASSERT_EQ(BeginReport(), S_OK);
    ASSERT_TRUE(WaitForCalls(1)); // the worker is inside the report, which the server holds
    ASSERT_EQ(BeginGet(3), S_OK);
    ASSERT_EQ(BeginGet(5), S_OK);
    server.SetFault({}); // the report is answered only now that both gets wait
    // Two completions come, one for the report and one for the merged gets, and no third follows.
    ExpectCompletion(NextCompletion());
    ExpectCompletion(NextCompletion());
    EXPECT_FALSE(PostedCompletion());

    const std::vector<RecordedCall> calls = server.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The report runs first as func2, then a single func1 with the later count of 5; the count of
    // 3 is dropped.
    EXPECT_EQ(calls[0].operation, "func2");
    EXPECT_EQ(calls[1].operation, "func1");
    EXPECT_NE(calls[1].innerDocument.find("<count>5</count>"), std::string::npos);
    EXPECT_EQ(Observe(S_OK), (Outcome{S_OK, 0, "error number: 0"}));
    EXPECT_EQ(Scores(kAlltimeList), kAlltime);
}

TEST_F(HighScoreWorkerTest, StoppingAnIdleWorkerEndsTheAsynchronousOperations) {
    // A synchronous get runs first, so the worker is idle when it is stopped.
    ASSERT_EQ(Get(), S_OK);
    EXPECT_EQ(service->StopGetHighScores(), S_OK);
    EXPECT_EQ(Observe(S_OK), (Outcome{S_OK, 0, "error number: 0"})) << "nothing was pending";

    // After the stop each Begin fails with E_FAIL and error 17 and posts nothing. The argument
    // checks still run before that, so a blank certificate yields E_INVALIDARG and 11.
    EXPECT_EQ(Observe(BeginGet()), (Outcome{E_FAIL, 17, "unknown error"}));
    EXPECT_EQ(Observe(BeginReport()), (Outcome{E_FAIL, 17, "unknown error"}));
    EXPECT_EQ(Observe(BeginGet(10, "")), (Outcome{E_INVALIDARG, 11, "certificate cannot be blank"}))
        << "the checks still come first";
    EXPECT_FALSE(PostedCompletion());
    // Only the synchronous get reached the server.
    EXPECT_EQ(server.Calls().size(), 1u);

    EXPECT_EQ(service->StopReportHighScore(), S_OK) << "stopping twice stops nothing twice";
    EXPECT_EQ(Observe(Get()), (Outcome{S_OK, 0, "error number: 0"}))
        << "the synchronous operations go on working";
}

TEST_F(HighScoreWorkerTest, StopCancelsAHangingCallAndPostsNothing) {
    server.SetFault({ServerFault::Kind::Hang}); // the service's own time-out is a minute
    ASSERT_EQ(BeginGet(), S_OK);
    ASSERT_TRUE(WaitForCalls(1));
    // The stop must cancel the call in flight rather than wait out the one-minute time-out, so
    // five seconds bounds it.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(service->StopReportHighScore(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the stop did not wait it out";
    // A cancelled operation leaves error 17 and its text, no scores and no posted message.
    EXPECT_EQ(Observe(S_OK), (Outcome{S_OK, 17, "unknown error"}))
        << "the operation will never complete";
    EXPECT_TRUE(Scores(kAlltimeList).empty());
    EXPECT_FALSE(PostedCompletion());
}

TEST_F(HighScoreWorkerTest, ReleasingTheServiceDuringAHangingCallEndsItsWorker) {
    server.SetFault({ServerFault::Kind::Hang});
    ASSERT_EQ(BeginReport(), S_OK);
    ASSERT_TRUE(WaitForCalls(1));
    // Dropping the last reference while the worker hangs must end the worker too, so the module
    // reports nothing in use and no completion is posted.
    service.Reset();
    EXPECT_FALSE(ServicesModule().InUse()) << "the worker has ended with the service";
    EXPECT_FALSE(PostedCompletion());
}

TEST_F(HighScoreWorkerTest, HostThreadsAndTheWorkerShareTheServiceSafely) {
    std::atomic<bool> running{true};
    std::vector<std::thread> hosts;
    // Readers and writers of the properties and lists, while the other operations run.
    hosts.emplace_back([&] {
        while (running) {
            service->put_GameFolder(Bstr::FromNarrow("Crypt Quest").Get());
            int32_t error = 0;
            service->get_Error(&error);
            Bstr text;
            service->get_ErrorDescription(text.Put());
            ComRef<IVGHighScores> scores;
            service->AlltimeScores(scores.Put());
            std::this_thread::yield();
        }
    });
    // A second host thread runs ten synchronous gets and loads alongside the worker's Begin calls.
    hosts.emplace_back([&] {
        for (int i = 0; i < 10; ++i) {
            Get();
            Load();
        }
    });
    // Each round begins a get and a report and waits for both completions before the next round.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(BeginGet(), S_OK);
        EXPECT_EQ(BeginReport(), S_OK);
        ExpectCompletion(NextCompletion());
        ExpectCompletion(NextCompletion());
    }
    // The synchronous host is joined first, and only then is the reader loop told to stop.
    hosts[1].join();
    running = false;
    hosts[0].join();
    // Once every thread has ended, a plain get still succeeds with the full list.
    EXPECT_EQ(Observe(Get()), (Outcome{S_OK, 0, "error number: 0"}));
    EXPECT_EQ(Scores(kAlltimeList), kAlltime);
}

} // namespace
