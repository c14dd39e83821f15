/*
 * Sets up the shared environment for the high-score service tests. A local SOAP test server is
 * registered with game 7 and its scores document, and environment variables point the service at
 * that server and at a temporary data folder. A message window receives asynchronous completions,
 * and a service starts with its company and game folder already set. SetUp takes the server's
 * address only after Start succeeds, and creates the service after both variables are in place.
 * The helpers wrap each operation with the fixture's login values, read the lists back through the
 * collection interfaces, and capture the HRESULT together with the service's error state as an
 * Outcome.
 */
#include "tests/services/HighScoreFixture.h"

#include "platform/com/CodePage.h"
#include "services/LocalFile.h"
#include "services/SoapClient.h"

#include <thread>

// The all-time value 6000000000 lies beyond the 32-bit range, so comparing with kAlltime checks
// that values travel as 64 bits. The reported entry has neither mode nor description.
const std::string kScoresDocument =
    "<scores><id>7</id>"
    "<alltime><score><name>Ada</name><description>Lighthouse</description><value>6000000000"
    "</value><mode>1</mode></score><score><name>Boris</name><description>Harbour</description>"
    "<value>87500</value><mode>2</mode></score></alltime>"
    "<monthly><score><name>Boris</name><description>Harbour</description><value>87500</value>"
    "<mode>2</mode></score></monthly>"
    "<weekly><score><name>Dana</name><description>Mill</description><value>40100</value><mode>1"
    "</mode></score></weekly>"
    "<daily></daily>"
    "<reported><score><name>Nobody</name><value>1</value></score></reported></scores>";
// Fields run name, value, mode, description, in the order the document lists the scores.
const std::vector<ScoreItem> kAlltime = {{"Ada", 6000000000, 1, "Lighthouse"},
                                         {"Boris", 87500, 2, "Harbour"}};
const std::vector<ScoreItem> kMonthly = {{"Boris", 87500, 2, "Harbour"}};
const std::vector<ScoreItem> kWeekly = {{"Dana", 40100, 1, "Mill"}};

namespace {

// A failing ASSERT_ here returns only from this void helper, so the caller carries on with a
// service whose properties may be unset.
void SetProperties(IVGHighScoreService* on) {
    ASSERT_EQ(on->put_CompanyName(Wide("Vostrel Games").Get()), S_OK);
    ASSERT_EQ(on->put_GameFolder(Wide("Crypt Quest").Get()), S_OK);
}

} // namespace

void HighScoreFixture::SetUp() {
    // Registers game 7 with the same key, login and password the helpers send by default, so calls
    // with default arguments succeed.
    server.AddGame({kGame, kKey, kLogin, kPassword, kScoresDocument, ""});
    ASSERT_TRUE(server.Start());
    // The address is taken from the server after Start has succeeded, and the variable is set
    // before the service below is created.
    connectTo.emplace(SoapClient::kConnectToVariable, server.Address());
    // Puts the service's data folder inside the temporary folder, which is where ScoresFile
    // resolves.
    commonData.emplace(kCommonDataVariable, folder / "share");
    window = CreateMessageWindow();
    ASSERT_NE(window, 0u);
    service = NewService();
    ASSERT_TRUE(service);
}

void HighScoreFixture::TearDown() {
    // The service is released first, before the window its completions are posted to and the
    // server it talks to.
    service.Reset();
    DestroyMessageWindow(window);
    server.Stop();
    const std::vector<std::string> problems = server.Problems();
    // gtest evaluates the streamed message only when the expectation fails, so front() is read
    // only from a non-empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

ComRef<VGHighScoreService> HighScoreFixture::NewService() const {
    ComRef<VGHighScoreService> made(VGHighScoreService::Create());
    if (made) {
        SetProperties(made.Get());
    }
    return made;
}

Outcome HighScoreFixture::Observe(IVGHighScoreService* on, HRESULT result) {
    Outcome outcome;
    outcome.result = result;
    // Error and description are read right after the call whose HRESULT is passed in, so they
    // describe that call. The caller owns the returned BSTR, so it is freed here.
    EXPECT_EQ(on->get_Error(&outcome.error), S_OK);
    BSTR description = nullptr;
    EXPECT_EQ(on->get_ErrorDescription(&description), S_OK);
    outcome.description = NarrowFromWide(BstrView(description));
    FreeBstr(description);
    return outcome;
}

HRESULT HighScoreFixture::Get(const std::string& certificate, int32_t game, int32_t count,
                              const std::string& password) {
    return service->GetHighScores(Wide(certificate).Get(), game, count, Wide(kLogin).Get(),
                                  Wide(password).Get());
}

HRESULT HighScoreFixture::Report(const std::string& name, int64_t score,
                                 const std::string& certificate, int32_t game) {
    // Mode 3 and description "Crypt" are fixed; the recorded request shows them as <mode>3</mode>
    // and <description>Crypt</description>.
    return service->ReportHighScore(Wide(certificate).Get(), game, 3, Wide(name).Get(), score,
                                    Wide("Crypt").Get(), Wide(kLogin).Get(), Wide(kPassword).Get());
}

HRESULT HighScoreFixture::Load(const std::string& certificate, int32_t game) {
    return service->LoadHighScores(Wide(certificate).Get(), game);
}

HRESULT HighScoreFixture::BeginGet(int32_t count, const std::string& certificate) {
    return service->BeginGetHighScores(Wide(certificate).Get(), kGame, count, Wide(kLogin).Get(),
                                       Wide(kPassword).Get(), window, kDone);
}

HRESULT HighScoreFixture::BeginReport(const std::string& name, int64_t score) {
    return service->BeginReportHighScore(Wide(kKey).Get(), kGame, 3, Wide(name).Get(), score,
                                         Wide("Crypt").Get(), Wide(kLogin).Get(),
                                         Wide(kPassword).Get(), window, kDone);
}

std::vector<ScoreItem> HighScoreFixture::Scores(IVGHighScoreService* on, ScoreListIndex list) {
    ComRef<IVGHighScores> collection;
    HRESULT got = E_UNEXPECTED;
    // Any index past the first four falls through to the reported list, which is how kReportedList
    // is read.
    switch (list) {
    case kAlltimeList:
        got = on->AlltimeScores(collection.Put());
        break;
    case kMonthlyList:
        got = on->MonthlyScores(collection.Put());
        break;
    case kWeeklyList:
        got = on->WeeklyScores(collection.Put());
        break;
    case kDailyList:
        got = on->DailyScores(collection.Put());
        break;
    default:
        got = on->ReportedScores(collection.Put());
        break;
    }
    EXPECT_EQ(got, S_OK);
    int32_t count = 0;
    EXPECT_EQ(collection->get_count(&count), S_OK);
    std::vector<ScoreItem> items;
    // Collection items are numbered from 1 to count, not from 0.
    for (int32_t index = 1; index <= count; ++index) {
        ComRef<IVGHighScoreItem> item;
        EXPECT_EQ(collection->get_Item(index, item.Put()), S_OK);
        ScoreItem read;
        Bstr text;
        EXPECT_EQ(item->get_name(text.Put()), S_OK);
        read.name = NarrowFromWide(text.View());
        EXPECT_EQ(item->get_Description(text.Put()), S_OK);
        read.description = NarrowFromWide(text.View());
        EXPECT_EQ(item->get_score(&read.value), S_OK);
        EXPECT_EQ(item->get_Mode(&read.mode), S_OK);
        items.push_back(read);
    }
    return items;
}

std::string HighScoreFixture::GameFolder() const {
    Bstr text;
    EXPECT_EQ(service->get_GameFolder(text.Put()), S_OK);
    return NarrowFromWide(text.View());
}

std::optional<WindowMessage> HighScoreFixture::NextCompletion() const {
    WindowMessage message;
    // 10000 is passed as the wait bound. When it runs out, the caller gets nullopt.
    if (!WaitWindowMessage(window, 10000, &message)) {
        return std::nullopt;
    }
    return message;
}

std::optional<WindowMessage> HighScoreFixture::PostedCompletion() const {
    WindowMessage message;
    if (!PeekWindowMessage(window, &message)) {
        return std::nullopt;
    }
    return message;
}

bool HighScoreFixture::WaitForCalls(std::size_t count) const {
    // Polls once per 1 ms sleep, up to 60000 times, so a failing wait sleeps for at least a minute
    // in total.
    for (int wait = 0; wait < 60000; ++wait) {
        if (server.Calls().size() >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::string HighScoreFixture::ScoresFile() const {
    // The game folder is lower-case because an exchange lowers that property; the company part
    // keeps its case.
    return folder / "share/Vostrel Games/crypt quest/scores.xml";
}

HttpLimits HighScoreFixture::ShortLimits() {
    HttpLimits limits;
    // The 300 ms total is far below the 2000 ms allowed for connecting, so a hanging answer fails
    // fast. Answers over 65536 bytes are refused, which the 100000-byte oversize fault relies on.
    limits.connectTimeout = std::chrono::milliseconds(2000);
    limits.totalTimeout = std::chrono::milliseconds(300);
    limits.maxAnswerSize = 64 * 1024;
    return limits;
}
