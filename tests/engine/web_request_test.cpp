/*
 * Drives WebRequest over real sockets against an httplib server that the fixture starts on a free
 * loopback port. The server answers on its own threads, while the test thread plays the frame loop
 * and calls PollAll until a request is done. The handlers and the test share the last form post,
 * the count of held requests and the release flag, guarded by one mutex and signalled through one
 * condition variable. SetUp registers the handlers before the server listens, and TearDown lets
 * held handlers go before it stops the server and joins its thread.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/WWWForm.h"
#include "engine/WebRequest.h"

using engine::WebRequest;
using engine::WWWForm;
using namespace std::chrono_literals;

namespace {

// Polls as the frame loop would; the deadline turns a stuck request into a failure, not a hang.
bool WaitDone(WebRequest& request, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The request is looked at before any poll, so one that is already done returns true without
    // moving the others.
    while (!request.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        // PollAll takes no request: it advances whatever is in flight, not just the one waited
        // for.
        WebRequest::PollAll();
    }
    return true;
}

class WebRequestTest : public ::testing::Test {
protected:
    // Filled by the /form handler on a server thread and copied out by LastReceived(), so a test
    // never reads it while it is being written.
    struct Received {
        std::string body;
        // This map compares names exactly, unlike HTTP itself, so a lookup must use the spelling
        // that went over the wire.
        std::map<std::string, std::string> headers;  // names as sent
        std::vector<std::pair<std::string, std::string>> params;

        // The marker keeps a header that was not sent apart from one sent with an empty value.
        std::string Header(const std::string& name) const {
            const auto it = headers.find(name);
            return it == headers.end() ? "<absent>" : it->second;
        }
    };

    void SetUp() override {
        _server.set_keep_alive_max_count(1);  // lets stop() return without waiting on idle connections
        // Read through a content reader: plain handlers refuse url-encoded bodies over 8 KiB.
        _server.Post("/form", [this](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
            std::string body;
            // The reader hands over the body in pieces of any size; returning true asks for the
            // next one.
            reader([&](const char* data, size_t size) {
                body.append(data, size);
                return true;
            });
            httplib::Params params;
            // A handler with a content reader gets no parsed form fields, so the collected body is
            // decoded here with httplib's own parser.
            httplib::detail::parse_query_text(body, params);
            // Locked only once the whole body is in, so a slow upload does not hold up the others
            // who need the mutex.
            std::lock_guard lock(_mutex);
            _received.body = std::move(body);
            for (const auto& [name, value] : req.headers) _received.headers[name] = value;
            for (const auto& [name, value] : params) _received.params.emplace_back(name, value);
            res.set_content("stored", "text/plain");
        });
        _server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Session-Token", "abc123");
            // Echoes the request header, so the client's Text() shows which value arrived.
            res.set_content(req.get_header_value("X-Client"), "text/plain");
        });
        _server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            // Set on the redirect alone; the page it leads to does not send it, so seeing it at
            // the end would betray leftovers from the first hop.
            res.set_header("X-Only-On-Redirect", "yes");
            res.set_redirect("/headers");
        });
        _server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        _server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        // n bytes, announced by Content-Length, or chunked (no size announced) with "chunked".
        _server.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = std::stoul(req.get_param_value("n"));
            // A body set whole gets a Content-Length, so the client can learn the size before the
            // data comes.
            if (!req.has_param("chunked")) return res.set_content(std::string(n, 'x'), "text/plain");
            res.set_chunked_content_provider(
                "text/plain", [n, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
                    // At most 300 bytes go out per call, and `sent` lives on in the lambda between
                    // calls: n = 1000 is sent as 300, 300, 300 and 100.
                    const std::string piece(std::min<size_t>(n - sent, 300), 'x');
                    sent += piece.size();
                    sink.write(piece.data(), piece.size());
                    // Ends the chunked stream; without it the provider would be called again and
                    // the client would not see the end of the reply.
                    if (sent == n) sink.done();
                    return true;
                });
        });
        // Holds the reply until Release(), so a request stays in flight as long as a test needs.
        _server.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            // The wait below gives the mutex up, so several requests can be held at once and
            // Release() can get in.
            std::unique_lock lock(_mutex);
            ++_held;
            _changed.notify_all();
            // Returns at once if Release() has already run. The 10 s cap lets the handler go even
            // if nobody releases it.
            _changed.wait_for(lock, 10s, [this] { return _released; });
            // Echoes n, so that a test can match each reply to the request that asked for it.
            res.set_content(req.get_param_value("n"), "text/plain");
        });
        // Runs once the reply is written to the socket.
        _server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            if (req.path == "/hold") ++_heldReplied;
        });
        // Binding here, before the thread starts, makes the port known to Url() as soon as SetUp
        // returns.
        _port = _server.bind_to_any_port("127.0.0.1");
        // A failure leaves SetUp before the thread exists, which is the case TearDown checks for
        // with joinable().
        ASSERT_GT(_port, 0);
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }

    void TearDown() override {
        // Must come first: a handler still waiting in /hold would keep the server thread from
        // ending, and the join below would wait for it.
        Release();
        if (!_thread.joinable()) return;
        // stop() does nothing until the accept loop has started.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        _server.stop();
        _thread.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // The flag is not cleared again within a test, so a /hold request that comes after this is
    // answered without waiting. All waiters are notified because several may be held.
    void Release() {
        std::lock_guard lock(_mutex);
        _released = true;
        _changed.notify_all();
    }

    // Keeps curl moving until the /hold handler has seen `count` requests.
    bool WaitHeld(int count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            // Polled before the mutex is taken, so that curl does not run while the handlers are
            // locked out.
            WebRequest::PollAll();
            std::unique_lock lock(_mutex);
            // The 1 ms wait doubles as the pause between polls. _held only grows, so `count` is
            // the total since SetUp, not the number held at this moment.
            if (_changed.wait_for(lock, 1ms, [&] { return _held >= count; })) return true;
        }
        return false;
    }

    // Returns a copy made under the lock, which the test can then read freely.
    Received LastReceived() {
        std::lock_guard lock(_mutex);
        return _received;
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    // Serves both directions: /hold signals that _held has grown, Release() that _released is set.
    std::condition_variable _changed;
    Received _received;
    int _held = 0;
    bool _released = false;
    // Atomic because the logger raises it on server threads without taking the mutex, while the
    // test reads it.
    std::atomic<int> _heldReplied{0};
};

TEST_F(WebRequestTest, PostDeliversFieldsInOrderAsOneUrlEncodedBody) {
    // Past curl's 100-continue threshold, so the Expect header would appear unless suppressed.
    const std::string pad(1024 * 1024 + 1, 'x');
    WWWForm form;
    // "b" goes before "a" so that sorting by name would show in the body. The other values try
    // separators inside a value, multi-byte characters and an empty field.
    form.AddField("b", "2");
    form.AddField("a", "x&y=z");
    form.AddField("name", "Jérôme D ✓");
    form.AddField("empty", "");
    form.AddField("pad", pad);

    auto request = WebRequest::Post(Url("/form"), form)->SendWebRequest();
    ASSERT_TRUE(WaitDone(*request));

    EXPECT_EQ(request->Status(), 200);
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Text(), "stored");

    const Received got = LastReceived();
    // Compared as booleans: a failure must not print the megabyte of padding.
    EXPECT_TRUE(got.body == form.Encoded()) << got.body.substr(0, 80);
    // Inside a value & and = are escaped, so "x&y=z" travels as x%26y%3Dz and cannot be taken for
    // a second field.
    EXPECT_TRUE(got.body.starts_with("b=2&a=x%26y%3Dz&name=")) << got.body.substr(0, 80);
    EXPECT_EQ(got.Header("Expect"), "<absent>");
    // The body's size is known up front, so it goes out with a Content-Length and not in chunks.
    EXPECT_EQ(got.Header("Transfer-Encoding"), "<absent>");
    EXPECT_EQ(got.Header("Content-Length"), std::to_string(form.Encoded().size()));
    EXPECT_EQ(got.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The server's own form decoder gets back every value exactly (httplib sorts them by name).
    const std::vector<std::pair<std::string, std::string>> decoded = {
        {"a", "x&y=z"}, {"b", "2"}, {"empty", ""}, {"name", "Jérôme D ✓"}, {"pad", pad}};
    EXPECT_TRUE(got.params == decoded) << got.params.size() << " fields decoded";
}

TEST_F(WebRequestTest, GetSendsRequestHeadersAndReadsResponseHeadersInAnyCase) {
    auto request = WebRequest::Get(Url("/headers"));
    request->SetRequestHeader("X-Client", "first");
    request->SetRequestHeader("x-client", "quendal");  // same header, any case: replaced
    request->SendWebRequest();
    ASSERT_TRUE(WaitDone(*request));

    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Text(), "quendal");
    EXPECT_EQ(request->ResponseHeader("X-Session-Token"), "abc123");
    EXPECT_EQ(request->ResponseHeader("x-session-token"), "abc123");
    EXPECT_EQ(request->ResponseHeader("X-SESSION-TOKEN"), "abc123");
    // A header that was not sent reads as an empty string, so this getter does not tell absent
    // from empty.
    EXPECT_EQ(request->ResponseHeader("X-Missing"), "");
    // The lookup ignores case, but the full list keeps each name as the server spelled it.
    const auto& all = request->ResponseHeaders();
    EXPECT_NE(std::find(all.begin(), all.end(), WebRequest::Header{"X-Session-Token", "abc123"}), all.end());
}

TEST_F(WebRequestTest, RedirectIsFollowedAndOnlyTheFinalHeadersRemain) {
    auto request = WebRequest::Get(Url("/moved"))->SendWebRequest();
    ASSERT_TRUE(WaitDone(*request));

    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->ResponseHeader("X-Session-Token"), "abc123");
    // This header and Location belong to the redirect reply itself; both read empty because the
    // headers start afresh with the final reply.
    EXPECT_EQ(request->ResponseHeader("X-Only-On-Redirect"), "");
    EXPECT_EQ(request->ResponseHeader("Location"), "");
}

TEST_F(WebRequestTest, ServerErrorIsAnHttpErrorWithItsBodyKept) {
    auto request = WebRequest::Get(Url("/fail"))->SendWebRequest();
    ASSERT_TRUE(WaitDone(*request));

    EXPECT_EQ(request->Status(), 500);
    // An error status is still a completed exchange, so only the HTTP flag is set. The status line
    // becomes the error text and the body stays readable.
    EXPECT_TRUE(request->IsHttpError());
    EXPECT_FALSE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(request->Text(), "boom");
}

TEST_F(WebRequestTest, AReplyPastTheLimitIsANetworkErrorWhetherAnnouncedOrChunked) {
    WebRequest::SetReplyLimit(1000);
    for (const char* how : {"", "&chunked"}) {
        // 1000 is exactly the limit and still passes, 1001 is the first size refused, and 5000
        // runs over by several chunks.
        for (size_t n : {size_t{1000}, size_t{1001}, size_t{5000}}) {
            SCOPED_TRACE(std::string(how) + " " + std::to_string(n));
            auto request = WebRequest::Get(Url("/big?n=" + std::to_string(n) + how))->SendWebRequest();
            ASSERT_TRUE(WaitDone(*request));
            if (n <= 1000) {
                EXPECT_FALSE(request->IsNetworkError()) << request->Error();
                EXPECT_EQ(request->Text().size(), n);
            } else {
                EXPECT_TRUE(request->IsNetworkError());
                EXPECT_EQ(request->Error(), "Reply larger than 1000 bytes");
                EXPECT_TRUE(request->Text().empty()) << "nothing of it kept";
            }
        }
    }
    // The limit is static and outlasts this test, so the default is put back for the tests that
    // follow.
    WebRequest::SetReplyLimit(WebRequest::DefaultReplyLimit);
}

TEST_F(WebRequestTest, RefusedConnectionIsANetworkError) {
    // Bound but not listening: connecting is refused, and no other process can take the port meanwhile.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname then reads back which
    // it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(addr);
    const bool bound = ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
                       ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length) == 0;
    const int port = ntohs(addr.sin_port);

    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/")->SendWebRequest();
    // The results are kept in variables and asserted after the close, because a failing ASSERT
    // returns at once and would leave the socket open.
    const bool done = WaitDone(*request);
    ::close(sock);
    ASSERT_TRUE(bound);
    ASSERT_TRUE(done);

    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_FALSE(request->IsHttpError());
    // 0 stands for no HTTP reply at all, which sets this apart from an error status sent by a
    // server.
    EXPECT_EQ(request->Status(), 0);
    EXPECT_NE(request->Error(), "");
}

// An address from a settings file or a reply must not make the game read a local file or speak
// another protocol: it fails as a refused connection does, on the wire or through a redirect.
TEST_F(WebRequestTest, OnlyHttpAndHttpsAddressesAreAsked) {
    const std::string port = std::to_string(_port);
    // Covers other schemes, a scheme in capitals, an address with none and an empty one. The last
    // starts as plain http and turns to file only through the redirect.
    const std::string refused[] = {"file:///etc/hostname",
                                   "FILE:///etc/hostname",
                                   "ftp://127.0.0.1:" + port + "/",
                                   "gopher://127.0.0.1:" + port + "/",
                                   "127.0.0.1:" + port + "/headers",
                                   "javascript:alert(1)",
                                   "",
                                   Url("/to-file")};
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url)->SendWebRequest();
        EXPECT_FALSE(request->IsDone()) << "ends at a poll, as a refused connection does";
        ASSERT_TRUE(WaitDone(*request));
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_FALSE(request->IsHttpError());
        EXPECT_EQ(request->Text(), "");
        EXPECT_NE(request->Error(), "");
    }
    // The scheme is matched without regard to case, so capitals are accepted here just as FILE is
    // refused above.
    auto upper = WebRequest::Get("HTTP://127.0.0.1:" + port + "/headers")->SendWebRequest();
    ASSERT_TRUE(WaitDone(*upper));
    EXPECT_EQ(upper->Status(), 200);

    // The one road to a local file is asked for by name.
    const std::string path = ::testing::TempDir() + "web_request_local_file.txt";
    { std::ofstream(path) << "local"; }
    // The stream above was a temporary in its own statement, so it is closed and its text written
    // out before the request reads the file.
    auto file = WebRequest::GetLocalFile(path)->SendWebRequest();
    ASSERT_TRUE(WaitDone(*file));
    EXPECT_EQ(file->Error(), "");
    EXPECT_EQ(file->Text(), "local");
    std::remove(path.c_str());
}

TEST_F(WebRequestTest, UnansweredRequestStaysPendingUntilAborted) {
    auto request = WebRequest::Get(Url("/hold"))->SendWebRequest();
    ASSERT_TRUE(WaitHeld(1));
    for (int frame = 0; frame < 20; ++frame) {
        WebRequest::PollAll();
        ASSERT_FALSE(request->IsDone());
        std::this_thread::sleep_for(1ms);
    }

    // Takes effect inside the call: the checks below run without another poll.
    request->Abort();

    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(request->Status(), 0);
    request->Abort();  // a second abort changes nothing
    EXPECT_EQ(request->Error(), "Request aborted");
}

TEST_F(WebRequestTest, TimeOutIsANetworkError) {
    auto request = WebRequest::Get(Url("/hold"));
    // Given in seconds, so 200 ms; the check below asks for only 150 ms to leave room for timer
    // tolerance.
    request->SetTimeout(0.2);
    const auto start = std::chrono::steady_clock::now();
    request->SendWebRequest();
    ASSERT_TRUE(WaitDone(*request));

    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Status(), 0);
    // Only a fragment is compared, since the rest of the message may carry varying figures such as
    // the elapsed time.
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
}

TEST_F(WebRequestTest, DestroyingARequestInFlightDetachesItFromTheSharedPoll) {
    auto doomed = WebRequest::Get(Url("/hold"))->SendWebRequest();
    ASSERT_TRUE(WaitHeld(1));
    doomed.reset();
    Release();  // the server now answers a transfer that must no longer exist in curl

    // Goes through the same shared poll, which would stumble here over anything the destroyed
    // request had left behind.
    auto next = WebRequest::Get(Url("/headers"))->SendWebRequest();
    ASSERT_TRUE(WaitDone(*next));
    EXPECT_EQ(next->Status(), 200);
    for (int frame = 0; frame < 20; ++frame) WebRequest::PollAll();
}

TEST_F(WebRequestTest, CompletionsArrivingTogetherAllFinishInOnePoll) {
    constexpr int kCount = 4;
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < kCount; ++i)
        requests.push_back(WebRequest::Get(Url("/hold?n=" + std::to_string(i)))->SendWebRequest());
    ASSERT_TRUE(WaitHeld(kCount));
    Release();
    // Waits without polling, so that all four replies pile up on their sockets before curl looks
    // at them.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (_heldReplied < kCount && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(_heldReplied, kCount);

    WebRequest::PollAll();

    // Status() does not poll, so each one must have been finished by that single PollAll.
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(requests[i]->Status(), 200) << i;
        EXPECT_EQ(requests[i]->Text(), std::to_string(i));
    }
}

}  // namespace
