/*
 * Runs a local HTTP server that imitates two SOAP services, a score service ("hs") and a content
 * service ("uc"), plus a plain file download, and checks each request strictly against the
 * expected wire format. A service request goes through HandleSoap, which checks the headers and
 * envelope and unescapes the single xml argument into the outer document, then through Process,
 * which reads the id and hex data, decrypts the inner document with the game's certificate and
 * builds the answer document. Every call is recorded with the problems found in it. A scripted
 * ServerFault, shared with the handler threads under lock, lets a test hang, hold, break or alter
 * the answer. Start binds and launches the listener thread, Stop wakes every waiting handler
 * through the stopping condition variable and joins it, and LoadFixtureFolder fills the games and
 * files from a folder.
 */
#include "tools/soaptestserver/ServiceTestServer.h"

#include "tools/soaptestserver/ServerCipher.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// The protocol as the server expects it, written down here a second time on purpose.
const std::string kScoreNamespace = "http://vostrelgames.example/hs/";
const std::string kContentNamespace = "http://vostrelgames.example/uc/";
// The request body must begin with exactly these bytes, so a change in namespace declarations or
// their order makes the request count as a problem.
const std::string kRequestEnvelopeOpen =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soap:Body>";
// Answers start with an XML declaration, which the request prefix does not carry.
const std::string kAnswerEnvelopeOpen =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
const std::string kEnvelopeClose = "</soap:Body></soap:Envelope>";
// Used instead of the game's certificate under the WrongKey fault, so the client gets data it
// cannot decrypt with its own key.
const std::string kWrongKey = "NOT-THE-GAME-KEY";

// Status codes put into answer documents; 0 is used for success by StatusDocument(game, 0) and
// DataDocument.
constexpr int kStatusGameNotFound = 50;
constexpr int kStatusBadCredentials = 51;
constexpr int kStatusBadXml = 52;

// Only &, < and > are replaced, which is enough for element content; quotes stay as they are.
// Example: "a<b" becomes "a&lt;b".
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The byte count follows the code point's range. Example: 0xE9 is below 0x800, so it gives 0xC0|3
// = 0xC3 and 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// XML character content back to text; nothing when it holds markup or an unknown entity.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            return std::nullopt;
        }
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // The entity name runs from after '&' to the next ';'; a '&' with no ';' after it makes
        // the whole text invalid.
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view entity = text.substr(i + 1, end - i - 1);
        if (entity == "lt") {
            out += '<';
        } else if (entity == "gt") {
            out += '>';
        } else if (entity == "amp") {
            out += '&';
        } else if (entity == "quot") {
            out += '"';
        } else if (entity == "apos") {
            out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            unsigned long code = 0;
            const auto read =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || read.ec != std::errc() ||
                read.ptr != digits.data() + digits.size() || code > 0x10FFFF) {
                return std::nullopt;
            }
            AppendUtf8(out, code);
        } else {
            return std::nullopt;
        }
        // Moving i to the ';' lets the loop's increment step past the entity.
        i = end;
    }
    return out;
}

// The values of "<parameters>" holding exactly the named children in this order, read the way
// the real service reads them: values are raw text up to the closing tag.
std::optional<std::vector<std::string>> ReadParameters(std::string_view document,
                                                       const std::vector<std::string>& names) {
    // names must not be empty. The document must start with "<parameters><first>" with nothing in
    // between, so whitespace or an XML declaration fails it.
    const std::string open = "<parameters><" + names[0] + ">";
    if (!document.starts_with(open)) {
        return std::nullopt;
    }
    std::vector<std::string> values;
    std::size_t at = open.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        // For {"id", "data"}, the first value ends at "</id><data>" and the last at
        // "</data></parameters>". A value that itself holds its close sequence is cut at the first
        // one.
        const std::string close =
            "</" + names[i] + ">" + (last ? "</parameters>" : "<" + names[i + 1] + ">");
        std::size_t end;
        if (last) {
            // The last value runs up to the final suffix, so it may hold any text. The size check
            // keeps the suffix from overlapping the value's start, so end is never before at.
            if (!document.ends_with(close) || document.size() < at + close.size()) {
                return std::nullopt;
            }
            end = document.size() - close.size();
        } else {
            end = document.find(close, at);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
        }
        // Values are kept raw and are not unescaped.
        values.emplace_back(document.substr(at, end - at));
        at = end + close.size();
    }
    return values;
}

// The whole text must be a base-10 integer fitting int64: "-3" passes, while "", "+3", " 3" and
// "12a" give nothing.
std::optional<int64_t> Decimal(std::string_view text) {
    int64_t value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string StatusDocument(int32_t game, int status) {
    return "<answer><id>" + std::to_string(game) + "</id><status>" + std::to_string(status) +
           "</status></answer>";
}

// data goes in unescaped; Process only passes hex text or an empty string here.
std::string DataDocument(int32_t game, const std::string& data) {
    return "<answer><id>" + std::to_string(game) + "</id><status>0</status><data>" + data +
           "</data></answer>";
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again.
std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The "<item>" of the content document whose "<number>" is the one asked for.
std::optional<std::string> FindItem(const std::string& content, int64_t number) {
    // The tag is matched whole, so asking for 1 does not find an item whose number is 12.
    const std::string wanted = "<number>" + std::to_string(number) + "</number>";
    for (std::size_t at = content.find("<item>"); at != std::string::npos;
         at = content.find("<item>", at + 1)) {
        // An item without its closing tag ends the search with nothing; 7 is the length of
        // "</item>".
        const std::size_t end = content.find("</item>", at);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        const std::string item = content.substr(at, end + 7 - at);
        if (item.find(wanted) != std::string::npos) {
            return item;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    // Binary mode returns the bytes unchanged; a missing or unopenable file gives nothing.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text with no newline is returned whole, and a trailing '\r' is dropped so CRLF fixture files
// read the same.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The fixture documents are written one element a line for people; the services' documents
// carry nothing between elements, so the lines are trimmed and joined.
std::string JoinedLines(const std::string& text) {
    std::string joined;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Spaces, tabs and CR are trimmed at both ends and blank lines disappear. Text that spans
        // lines inside one element loses its line breaks as well.
        const std::size_t first = line.find_first_not_of(" \t\r");
        const std::size_t last = line.find_last_not_of(" \t\r");
        if (first != std::string::npos) {
            joined += line.substr(first, last + 1 - first);
        }
    }
    return joined;
}

} // namespace

ServiceTestServer::ServiceTestServer() : server(std::make_unique<httplib::Server>()) {
    // Any path ending in a service's own path reaches it, so long endpoints can be tried.
    server->Post(R"(.*/hs/hssv1\.asmx)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     HandleSoap(request, response, "hs", kScoreNamespace);
                 });
    server->Post(R"(.*/uc/ucsv1\.asmx)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     HandleSoap(request, response, "uc", kContentNamespace);
                 });
    // Only one path segment after "/files/" matches, so nested names never reach HandleFile.
    server->Get(R"(/files/[^/]+)",
                [this](const httplib::Request& request, httplib::Response& response) {
                    HandleFile(request, response);
                });
}

// Stopping here joins the listener thread before the server it uses is destroyed; a joinable
// std::thread that is destroyed would terminate the program.
ServiceTestServer::~ServiceTestServer() {
    Stop();
}

// A game with an id already present replaces the earlier one.
void ServiceTestServer::AddGame(const TestGame& game) {
    const std::lock_guard guard(lock);
    games[game.id] = game;
}

void ServiceTestServer::AddFile(const std::string& name, const std::string& bytes) {
    const std::lock_guard guard(lock);
    files[name] = bytes;
}

// A second Start while the listener runs returns false. Port 0 picks any free port; a failed fixed
// bind sets port to -1.
bool ServiceTestServer::Start(int wantedPort) {
    if (listener.joinable()) {
        return false;
    }
    if (wantedPort == 0) {
        port = server->bind_to_any_port("127.0.0.1");
    } else {
        port = server->bind_to_port("127.0.0.1", wantedPort) ? wantedPort : -1;
    }
    if (port <= 0) {
        return false;
    }
    // The thread captures this and runs until server->stop(), so Stop must run before the object
    // goes away.
    listener = std::thread([this] { server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost, so the start waits for it.
    for (int wait = 0; wait < 5000 && !server->is_running(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// stopped is set under lock before notify_all, so every wait in the hang and hold paths sees it
// and returns. It is never cleared, so after a Stop those waits end at once.
void ServiceTestServer::Stop() {
    {
        const std::lock_guard guard(lock);
        stopped = true;
    }
    stopping.notify_all();
    if (listener.joinable()) {
        server->stop();
        listener.join();
    }
}

std::string ServiceTestServer::Address() const {
    return "127.0.0.1:" + std::to_string(port);
}

std::string ServiceTestServer::BaseUrl() const {
    return "http://" + Address();
}

// The notification wakes a call held under the Held fault, which then checks whether the fault
// still holds it.
void ServiceTestServer::SetFault(const ServerFault& newFault) {
    {
        const std::lock_guard guard(lock);
        fault = newFault;
    }
    stopping.notify_all();
}

// HandleSoap copies the callback under lock and calls it outside, so the callback may call Calls()
// or Problems() without deadlocking.
void ServiceTestServer::SetLog(std::function<void(const std::string&)> newLog) {
    const std::lock_guard guard(lock);
    log = std::move(newLog);
}

std::vector<RecordedCall> ServiceTestServer::Calls() const {
    const std::lock_guard guard(lock);
    return calls;
}

std::vector<std::string> ServiceTestServer::Problems() const {
    const std::lock_guard guard(lock);
    return problems;
}

// The lock is held while the file is looked up and its bytes are handed to the response.
void ServiceTestServer::HandleFile(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.path.substr(std::string_view("/files/").size());
    const std::lock_guard guard(lock);
    const auto found = files.find(name);
    if (found == files.end()) {
        response.status = 404;
        response.set_content("no such file", "text/plain");
        return;
    }
    // Under Hang the full size is announced but only half is sent, so the client sees a transfer
    // that stops partway.
    if (fault.kind == ServerFault::Kind::Hang) {
        // Half the body goes out, so that the client is mid-transfer when it gives up.
        const std::string half = found->second.substr(0, found->second.size() / 2);
        response.set_content_provider(
            found->second.size(), "application/octet-stream",
            [this, half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // The first chunk is the half. The next call waits up to 60 s or until Stop, then
                // returns false, which ends the transfer short of the announced length. The wait
                // releases lock while it sleeps.
                if (offset == 0 && !half.empty()) {
                    return sink.write(half.data(), half.size());
                }
                std::unique_lock held(lock);
                stopping.wait_for(held, std::chrono::seconds(60), [this] { return stopped; });
                return false;
            });
        return;
    }
    response.set_content(found->second, "application/octet-stream");
}

void ServiceTestServer::HandleSoap(const httplib::Request& request, httplib::Response& response,
                                   const std::string& service,
                                   const std::string& serviceNamespace) {
    // The call is recorded whether or not the checks pass.
    RecordedCall call;
    call.service = service;
    call.path = request.path;
    call.host = request.get_header_value("Host");
    call.body = request.body;
    std::vector<std::string> found;
    // Checks gather problems instead of stopping at the first one; the first problem becomes the
    // 400 body.
    const auto check = [&](bool condition, const std::string& what) {
        if (!condition) {
            found.push_back(service + ": " + what);
        }
    };
    check(request.method == "POST", "the method is " + request.method);
    check(request.get_header_value("Content-Type") == "text/xml; charset=utf-8",
          "Content-Type is \"" + request.get_header_value("Content-Type") + "\"");
    check(request.get_header_value("Accept") == "text/xml",
          "Accept is \"" + request.get_header_value("Accept") + "\"");
    check(request.get_header_value("User-Agent") == "Microsoft-ATL-Native/7.00",
          "User-Agent is \"" + request.get_header_value("User-Agent") + "\"");

    // The two operations have different opening tags, so at most one of them matches the body.
    for (const char* operation : {"func1", "func2"}) {
        const std::string open =
            kRequestEnvelopeOpen + "<" + operation + " xmlns=\"" + serviceNamespace + "\"><xml>";
        const std::string close = std::string("</xml></") + operation + ">" + kEnvelopeClose;
        // The size check keeps the prefix and suffix from overlapping in a body shorter than both.
        if (request.body.starts_with(open) && request.body.ends_with(close) &&
            request.body.size() >= open.size() + close.size()) {
            call.operation = operation;
            // The xml argument arrives as escaped character content; unescaping it gives the outer
            // document.
            const std::optional<std::string> outer = Unescaped(
                std::string_view(request.body)
                    .substr(open.size(), request.body.size() - open.size() - close.size()));
            check(outer.has_value(), "the xml argument is not escaped character content");
            call.outerDocument = outer.value_or("");
        }
    }
    check(!call.operation.empty(), "the body is not the request envelope of func1 or func2");
    // The expected value is the namespace followed by the operation, in quotes; with no operation
    // matched it is only the quoted namespace.
    check(request.get_header_value("SOAPAction") == "\"" + serviceNamespace + call.operation + "\"",
          "SOAPAction is " + request.get_header_value("SOAPAction"));

    // The fault is copied once, so a later SetFault only matters to a call waiting in the Held
    // case.
    ServerFault scripted;
    {
        const std::lock_guard guard(lock);
        scripted = fault;
    }
    // Process runs only if the transport checks passed, and it can add problems of its own.
    const std::string answer = found.empty() ? Process(call, scripted, found) : std::string();
    std::function<void(const std::string&)> logLine;
    {
        // The call and its problems are stored in one locked step, so Calls() and Problems() stay
        // consistent with each other.
        const std::lock_guard guard(lock);
        calls.push_back(call);
        problems.insert(problems.end(), found.begin(), found.end());
        logLine = log;
    }
    if (logLine) {
        logLine(service + " " + call.operation + " for host " + call.host + ": " +
                (found.empty() ? answer : found.front()));
    }
    // Any problem, from the transport checks or from Process, gives 400 with its text and no SOAP
    // envelope.
    if (!found.empty()) {
        response.status = 400;
        response.set_content(found.front(), "text/plain");
        return;
    }

    using Kind = ServerFault::Kind;
    const std::string& operation = call.operation;
    std::string answerNamespace = serviceNamespace;
    // The answer is itself an XML document, so it is escaped as text inside the Result element.
    std::string result =
        "<" + operation + "Result>" + Escaped(answer) + "</" + operation + "Result>";
    switch (scripted.kind) {
    // Waits up to 60 s or until Stop, then answers 503 with no body.
    case Kind::Hang: {
        std::unique_lock guard(lock);
        stopping.wait_for(guard, std::chrono::seconds(60), [this] { return stopped; });
        response.status = 503;
        return;
    }
    case Kind::Held: {
        // A test that holds a call does what it must while the client waits, then lets it go.
        std::unique_lock guard(lock);
        // The wait ends on Stop or when SetFault leaves Held. A call that times out or is stopped
        // gets 503; a released call sends the answer that was built before it waited.
        stopping.wait_for(guard, std::chrono::seconds(60),
                          [this] { return stopped || fault.kind != Kind::Held; });
        if (stopped || fault.kind == Kind::Held) {
            response.status = 503;
            return;
        }
        break;
    }
    case Kind::HttpError:
        // The status comes from the fault; the body is plain text.
        response.status = scripted.httpStatus;
        response.set_content("scripted HTTP error", "text/plain");
        return;
    case Kind::SoapFault:
        response.status = 500;
        response.set_content(kAnswerEnvelopeOpen +
                                 "<soap:Fault><faultcode>soap:Server</faultcode>"
                                 "<faultstring>Scripted fault</faultstring></soap:Fault>" +
                                 kEnvelopeClose,
                             "text/xml; charset=utf-8");
        return;
    case Kind::BadFault:
        response.status = 500;
        response.set_content("<html><body>Internal Server Error</body></html>", "text/html");
        return;
    case Kind::MalformedEnvelope:
        // The body ends right after the Result opening tag, so the envelope never closes.
        response.set_content(kAnswerEnvelopeOpen + "<" + operation + "Response xmlns=\"" +
                                 serviceNamespace + "\"><" + operation + "Result>",
                             "text/xml; charset=utf-8");
        return;
    case Kind::WrongNamespace:
        // Only the Response namespace changes; the result is built as usual.
        answerNamespace = "http://elsewhere.example/";
        break;
    case Kind::EmptyResult:
        result = "<" + operation + "Result></" + operation + "Result>";
        break;
    case Kind::NilResult:
        result = "<" + operation + "Result xsi:nil=\"true\"/>";
        break;
    case Kind::MissingResult:
        // The Response element is sent with nothing inside.
        result.clear();
        break;
    case Kind::Oversize:
        // scripted.size copies of 'A' stand in for the result.
        result = "<" + operation + "Result>" + std::string(scripted.size, 'A') + "</" + operation +
                 "Result>";
        break;
    case Kind::NotADocument:
        result =
            "<" + operation + "Result>Service temporarily unavailable</" + operation + "Result>";
        break;
    default:
        break;
    }
    const std::string envelope = kAnswerEnvelopeOpen + "<" + operation + "Response xmlns=\"" +
                                 answerNamespace + "\">" + result + "</" + operation + "Response>" +
                                 kEnvelopeClose;
    // Example: a 400-byte envelope is announced as 400 bytes but only 200 are written; the next
    // call returns false and the connection closes.
    if (scripted.kind == Kind::Truncated) {
        // Headers and half the body, then the connection closes.
        response.set_content_provider(envelope.size(), "text/xml; charset=utf-8",
                                      [envelope](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0) {
                                              sink.write(envelope.data(), envelope.size() / 2);
                                              return true;
                                          }
                                          return false;
                                      });
        return;
    }
    response.set_content(envelope, "text/xml; charset=utf-8");
}

// Returns the answer document, or an empty string after adding to found. Client mistakes become
// problems and a 400, while conditions the service reports itself become status documents.
std::string ServiceTestServer::Process(RecordedCall& call, const ServerFault& scripted,
                                       std::vector<std::string>& found) {
    const std::optional<std::vector<std::string>> outer =
        ReadParameters(call.outerDocument, {"id", "data"});
    // The outer document must be exactly <parameters><id>…</id><data>…</data></parameters>.
    if (!outer) {
        found.push_back(call.service +
                        ": the outer document is not <parameters> with id and "
                        "data: " +
                        call.outerDocument);
        return {};
    }
    const std::optional<int64_t> gameId = Decimal((*outer)[0]);
    if (!gameId) {
        found.push_back(call.service + ": the outer id is not a number");
        return {};
    }
    const auto game = static_cast<int32_t>(*gameId);
    const std::string& data = (*outer)[1];
    // A Status fault answers with its status before the data is examined.
    if (scripted.kind == ServerFault::Kind::Status) {
        return StatusDocument(game, scripted.status);
    }
    if (data.empty()) {
        return StatusDocument(game, kStatusBadXml); // the client could not encrypt
    }
    // The data must unhex, and its length must be a multiple of 32 hex digits, that is whole
    // 16-byte blocks.
    if (!ServerUnhex(data) || data.size() % 32 != 0) {
        found.push_back(call.service + ": the data is not upper-case hex of whole blocks");
        return {};
    }
    // The game is copied under lock so decryption runs without holding it.
    TestGame known;
    {
        const std::lock_guard guard(lock);
        const auto entry = games.find(game);
        if (entry == games.end()) {
            return StatusDocument(game, kStatusGameNotFound);
        }
        known = entry->second;
    }
    const std::optional<std::string> inner = ServerDecryptHex(known.certificate, data);
    // A failed decryption records an empty inner document and falls through to the bad-XML status
    // below.
    call.innerDocument = inner.value_or("");

    const bool scores = call.service == "hs";
    const bool list = call.operation == "func1";
    // func1 lists for both services; hs func2 reports a score, and uc func2 asks for one item by
    // number.
    const std::vector<std::string> names =
        list     ? std::vector<std::string>{"id", "count", "email", "password"}
        : scores ? std::vector<std::string>{"id",          "mode",  "name",    "value",
                                            "description", "email", "password"}
                 : std::vector<std::string>{"id", "number", "email", "password"};
    const std::optional<std::vector<std::string>> fields =
        inner ? ReadParameters(*inner, names) : std::nullopt;
    if (!fields) {
        return StatusDocument(game, kStatusBadXml); // another key, or a broken document
    }
    // A non-numeric field is a client mistake and gives a problem, not a status.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool number = names[i] == "id" || names[i] == "count" || names[i] == "mode" ||
                            names[i] == "value" || names[i] == "number";
        if (number && !Decimal((*fields)[i])) {
            found.push_back(call.service + ": the inner " + names[i] + " is not a number");
            return {};
        }
    }
    // Dereferencing is valid because the loop above has already checked that the id is a number.
    if (*Decimal((*fields)[0]) != game) {
        found.push_back(call.service + ": the inner id differs from the outer one");
        return {};
    }
    // Email and password are the last two fields in every layout.
    const std::string& login = (*fields)[names.size() - 2];
    const std::string& password = (*fields)[names.size() - 1];
    // A game without a login accepts any credentials.
    if (!known.login.empty() && (login != known.login || password != known.password)) {
        return StatusDocument(game, kStatusBadCredentials);
    }

    std::string plain;
    // Lists return the stored scores. A report is only acknowledged. Content has {server} replaced
    // by BaseUrl() so file links point back at this server's /files route. An item is wrapped in
    // <items> with the game id.
    if (scores && list) {
        plain = known.scores;
    } else if (scores) {
        return StatusDocument(game, 0); // the report was recorded
    } else if (list) {
        plain = ReplaceAll(known.content, "{server}", BaseUrl());
    } else {
        const std::optional<std::string> item = FindItem(known.content, *Decimal((*fields)[1]));
        if (!item) {
            return StatusDocument(game, kStatusBadXml);
        }
        plain = "<items><id>" + std::to_string(game) + "</id>" +
                ReplaceAll(*item, "{server}", BaseUrl()) + "</items>";
    }
    // An empty plain text, for instance from a missing fixture file, gives status 0 with empty
    // data and no encryption.
    if (plain.empty()) {
        return DataDocument(game, "");
    }
    // WrongKey encrypts with kWrongKey; LowerCaseHex asks for lower-case hex digits.
    const bool wrongKey = scripted.kind == ServerFault::Kind::WrongKey;
    const bool lowerCase = scripted.kind == ServerFault::Kind::LowerCaseHex;
    return DataDocument(
        game, ServerEncryptToHex(wrongKey ? kWrongKey : known.certificate, plain, lowerCase));
}

// Expects games/<id>/ with certificate, plus optional credentials, scores.xml and content.xml, and
// an optional files/ folder. On failure it returns false with error set; games added before the
// failure remain in the server.
bool LoadFixtureFolder(const std::string& folder, ServiceTestServer& server, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path gamesFolder = fs::path(folder) / "games";
    if (!fs::is_directory(gamesFolder, failure)) {
        error = "no games folder in " + folder;
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(gamesFolder, failure)) {
        const std::string name = entry.path().filename().string();
        const std::optional<int64_t> id = Decimal(name);
        // Any entry in games that is not a folder named by a number from 1 to INT32_MAX stops the
        // load. "007" reads as 7 and is accepted as game 7.
        if (!entry.is_directory() || !id || *id <= 0 || *id > INT32_MAX) {
            error = "games/" + name + " is not a folder named by a game number";
            return false;
        }
        TestGame game;
        game.id = static_cast<int32_t>(*id);
        const std::optional<std::string> certificate = ReadWholeFile(entry.path() / "certificate");
        // Only the certificate's first line counts, and it must be exactly 16 characters once a
        // trailing '\r' is dropped.
        if (!certificate || FirstLine(*certificate).size() != 16) {
            error = "games/" + name + "/certificate must hold a line of 16 characters";
            return false;
        }
        game.certificate = FirstLine(*certificate);
        // The first line is the login and the second the password. Without the file the login
        // stays empty, which turns off the credential check in Process.
        if (const std::optional<std::string> credentials =
                ReadWholeFile(entry.path() / "credentials")) {
            game.login = FirstLine(*credentials);
            const std::size_t next = credentials->find('\n');
            game.password =
                next == std::string::npos ? "" : FirstLine(credentials->substr(next + 1));
        }
        game.scores = ReadWholeFile(entry.path() / "scores.xml").value_or("");
        game.content = ReadWholeFile(entry.path() / "content.xml").value_or("");
        // Missing scores or content files become empty strings before joining.
        game.scores = JoinedLines(game.scores);
        game.content = JoinedLines(game.content);
        server.AddGame(game);
    }
    const fs::path filesFolder = fs::path(folder) / "files";
    if (fs::is_directory(filesFolder, failure)) {
        // Only regular files are served, under their file names; a file that cannot be read is
        // served empty.
        for (const fs::directory_entry& entry : fs::directory_iterator(filesFolder, failure)) {
            if (entry.is_regular_file()) {
                server.AddFile(entry.path().filename().string(),
                               ReadWholeFile(entry.path()).value_or(""));
            }
        }
    }
    // Directory errors collected in failure are reported only here, after every game and file
    // found has already been added.
    if (failure) {
        error = folder + ": " + failure.message();
        return false;
    }
    return true;
}
