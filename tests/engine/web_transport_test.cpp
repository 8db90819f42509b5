// Requests answered by an installed transport instead of the network: the reply comes at the
// next frame's poll and no sooner, holds and time-outs run in game time, and the outcome reads
// as it would over the wire.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "EngineTest.h"
#include "engine/WWWForm.h"
#include "engine/WebRequest.h"

using namespace engine;

namespace {
using Reply = WebTransport::Reply;

// Answers through `answer` (none: hold); records what it was handed.
class FakeTransport : public WebTransport {
public:
    struct Opened {
        std::string method, url, body;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    // Looked up at each poll, so a test can swap it while a request is held. The default replies
    // at the first poll.
    std::function<std::optional<Reply>(double waited)> answer = [](double) { return Reply{}; };
    // Holds copies taken when the call is opened, so they can be checked after the request itself
    // is gone.
    std::vector<Opened> opened;
    std::vector<double> polls;  // `waited` of each poll
    // Raised and lowered by FakeCall's constructor and destructor, so it tells how many calls
    // WebRequest still keeps.
    int liveCalls = 0;

    std::unique_ptr<Call> Open(const WebRequest& request) override {
        opened.push_back({request.Method(), request.Url(), request.Body(), request.RequestHeaders()});
        return std::make_unique<FakeCall>(*this);
    }

private:
    struct FakeCall : Call {
        explicit FakeCall(FakeTransport& transport) : owner(transport) { ++owner.liveCalls; }
        ~FakeCall() override { --owner.liveCalls; }
        std::optional<Reply> Poll(double waited) override {
            // Recorded before the answer is asked for, so polls that end in a hold are counted
            // too.
            owner.polls.push_back(waited);
            return owner.answer(waited);
        }
        // A plain reference: the calls must be gone before the transport is.
        FakeTransport& owner;
    };
};

Reply Body(std::string body, long status = 200, std::string reason = "OK") {
    Reply reply;
    reply.status = status;
    reply.reason = std::move(reason);
    reply.body = std::move(body);
    return reply;
}

struct Fetcher : Behaviour {
    std::shared_ptr<WebRequest> request;
    // -1 means that the routine has not resumed yet.
    int64_t resumedFrame = -1;
    void Update() override {
        if (!sendInUpdate) return;
        // Cleared before the routine starts, so raising the flag once sends one request, not one
        // per frame.
        sendInUpdate = false;
        StartCoroutine(Fetch("http://game.test/in-update"));
    }
    Routine Fetch(std::string url) {
        // Kept in a member, not a local, so that the test can look at the request while the
        // routine is suspended.
        request = WebRequest::Get(url)->SendWebRequest();
        co_await request;
        resumedFrame = Time::frameCount;
    }
    bool sendInUpdate = false;
};
}  // namespace

class WebTransportTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        transport = std::make_shared<FakeTransport>();
        WebRequest::SetTransport(transport);
    }
    std::shared_ptr<FakeTransport> transport;
};

TEST_F(WebTransportTest, ReplyArrivesAtTheNextFramesPollNotSooner) {
    transport->answer = [](double) { return Body("hi"); };
    // Sent between frames: the same frame's polls do not answer it.
    auto request = WebRequest::Get("http://game.test/a")->SendWebRequest();
    EXPECT_EQ(WebRequest::InFlight(), 1u);
    // A poll within the sending frame must pass the request over, although the installed answer
    // would reply at once.
    WebRequest::PollAll();
    EXPECT_FALSE(request->IsDone());
    EXPECT_TRUE(transport->polls.empty()) << "not even asked in the frame it was sent";
    Engine::Step();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text(), "hi");
    EXPECT_EQ(WebRequest::InFlight(), 0u);

    // Sent from an Update: answered in the next frame, and the waiting routine resumes in it.
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    Engine::Step();
    f->sendInUpdate = true;
    Engine::Step();
    // Still the number of the frame whose Update sent the request, so the routine is expected to
    // resume at exactly one more.
    const int64_t sentFrame = Time::frameCount;
    ASSERT_TRUE(f->request);
    EXPECT_FALSE(f->request->IsDone()) << "the poll after Update in the same frame leaves it";
    Engine::Step();
    EXPECT_TRUE(f->request->IsDone());
    EXPECT_EQ(f->resumedFrame, sentFrame + 1);
}

TEST_F(WebTransportTest, AnAddressOfAnotherSchemeNeverReachesTheTransport) {
    // Two foreign schemes and an address with none. The error is read after a Step, just as a
    // transport's reply would be.
    for (const char* url : {"file:///etc/passwd", "ftp://game.test/", "game.test/a"}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url)->SendWebRequest();
        Engine::Step();
        ASSERT_TRUE(request->IsDone());
        EXPECT_TRUE(request->IsNetworkError());
        EXPECT_EQ(request->Error(), "Unsupported protocol");
    }
    EXPECT_TRUE(transport->opened.empty());
    // The returned handle is dropped at once, yet the call counts as opened: Open runs inside
    // SendWebRequest, not at the next poll.
    WebRequest::Get("https://game.test/a")->SendWebRequest();
    EXPECT_EQ(transport->opened.size(), 1u);
}

TEST_F(WebTransportTest, IsDoneOnlyReadsWhatTheFramesPollFinished) {
    auto request = WebRequest::Get("http://game.test/a")->SendWebRequest();
    Engine::Step();
    ASSERT_TRUE(request->IsDone());
    // Snapshot of the count so far. The second request is sent but no frame follows, so the number
    // must not move however often IsDone is read.
    const size_t polls = transport->polls.size();
    auto second = WebRequest::Get("http://game.test/b")->SendWebRequest();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(second->IsDone());
    EXPECT_EQ(transport->polls.size(), polls) << "reading the outcome polls nothing";
}

TEST_F(WebTransportTest, TheTransportSeesTheRequestAsItGoesOut) {
    WWWForm form;
    form.AddField("a", "1 2");
    // The query stays in the address while the form goes into the body; neither is merged into the
    // other.
    auto post = WebRequest::Post("http://game.test/gateway.php?action=x", form);
    post->SetRequestHeader("X-Tag", "t");
    post->SendWebRequest();
    auto typed = WebRequest::Post("http://game.test/json", form);
    typed->SetRequestHeader("Content-Type", "application/json");
    typed->SendWebRequest();
    // No frame is stepped in this test, since what it checks is recorded at the moment of sending.
    WebRequest::Get("http://game.test/g")->SendWebRequest();

    ASSERT_EQ(transport->opened.size(), 3u) << "opened as sent";
    const auto& p = transport->opened[0];
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.url, "http://game.test/gateway.php?action=x");
    EXPECT_EQ(p.body, form.Encoded());
    using H = std::vector<std::pair<std::string, std::string>>;
    // The form's content type is added after the headers set by hand, and only if none of them is
    // a Content-Type already.
    EXPECT_EQ(p.headers, (H{{"X-Tag", "t"}, {"Content-Type", "application/x-www-form-urlencoded"}}));
    EXPECT_EQ(transport->opened[1].headers, (H{{"Content-Type", "application/json"}})) << "a set type stays";
    EXPECT_EQ(transport->opened[2].method, "GET");
    EXPECT_TRUE(transport->opened[2].headers.empty());
}

TEST_F(WebTransportTest, OutcomesReadAsOverTheWire) {
    struct Case {
        const char* name;
        Reply reply;
        bool networkError, httpError;
        long status;
        std::string error;
    };
    Reply withHeaders = Body("{}");
    withHeaders.headers = {{"Content-Type", "application/json"}, {"Varnok-Zone", "FR"}};
    // A reply with networkError set stands for an exchange that never happened: the request then
    // reports status 0, no text and no headers.
    Reply refused;
    refused.networkError = "Failed to connect: Connection refused";
    // The error text is built like a status line, "HTTP/1.1 500 Internal Server Error". Without a
    // reason phrase it shortens to "HTTP 418", and on success it is empty.
    const Case cases[] = {
        {"success", withHeaders, false, false, 200, ""},
        {"server error", Body("Internal Server Error", 500, "Internal Server Error"), false, true, 500,
         "HTTP/1.1 500 Internal Server Error"},
        {"no reason phrase", Body("", 418, ""), false, true, 418, "HTTP 418"},
        {"refused", refused, true, false, 0, "Failed to connect: Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captures the case by reference, which holds because the request is answered within the
        // same pass of the loop.
        transport->answer = [&](double) { return c.reply; };
        auto request = WebRequest::Get("http://game.test/x")->SendWebRequest();
        Engine::Step();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->IsNetworkError(), c.networkError);
        EXPECT_EQ(request->IsHttpError(), c.httpError);
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_EQ(request->Text(), c.networkError ? "" : c.reply.body) << "an error's body is kept";
        EXPECT_EQ(request->ResponseHeaders(), c.networkError ? decltype(c.reply.headers){} : c.reply.headers);
    }
    EXPECT_EQ(WebRequest::InFlight(), 0u);
}

TEST_F(WebTransportTest, AReplyPastTheLimitIsANetworkError) {
    WebRequest::SetReplyLimit(4);
    // Four bytes just fit, five do not. Both replies carry status 500, which shows that the limit
    // takes precedence: past it the size is reported and not the status.
    for (const std::string body : {"1234", "12345"}) {
        SCOPED_TRACE(body);
        transport->answer = [&](double) { return Body(body, 500, "Internal Server Error"); };
        auto request = WebRequest::Get("http://game.test/x")->SendWebRequest();
        Engine::Step();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->IsNetworkError(), body.size() > 4);
        EXPECT_EQ(request->Error(),
                  body.size() > 4 ? "Reply larger than 4 bytes" : "HTTP/1.1 500 Internal Server Error");
    }
    // Shared by all requests, so it is reset for the tests that come after.
    WebRequest::SetReplyLimit(WebRequest::DefaultReplyLimit);
}

TEST_F(WebTransportTest, AHeldRequestIsAskedEachFrameInGameTime) {
    transport->answer = [](double waited) -> std::optional<Reply> {
        // `waited` is in seconds since the request was sent. With steps of 0.125 the polls see
        // 0.125, 0.25, 0.375 and 0.5, so the fourth one is answered.
        if (waited < 0.5) return std::nullopt;
        return Body("late");
    };
    auto request = WebRequest::Get("http://game.test/slow")->SendWebRequest();
    // 0.125 is exact in binary, so four steps add up to 0.5 without rounding and the comparison
    // with the threshold is reliable.
    Engine::StepFrames(3, 0.125);
    EXPECT_FALSE(request->IsDone());
    Engine::Step(0.125);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text(), "late");
    ASSERT_EQ(transport->polls.size(), 4u);
    EXPECT_NEAR(transport->polls.front(), 0.125, 1e-9);
    EXPECT_NEAR(transport->polls.back(), 0.5, 1e-9);

    // Scaled time does not slow the network.
    Time::timeScale = 0.0f;
    auto paused = WebRequest::Get("http://game.test/slow")->SendWebRequest();
    // The same four steps reach 0.5 even though the scale is zero, so the wait is counted in
    // unscaled frame time.
    Engine::StepFrames(4, 0.125);
    EXPECT_TRUE(paused->IsDone());
    // Time scale is global, so it goes back to normal before the test ends.
    Time::timeScale = 1.0f;
}

TEST_F(WebTransportTest, TimeOutRunsInGameTimeAndAReplyDueByTheLimitWins) {
    transport->answer = [](double) -> std::optional<Reply> { return std::nullopt; };
    auto request = WebRequest::Get("http://game.test/never");
    request->SetTimeout(0.5);
    request->SendWebRequest();
    // Three steps make 0.375, short of the 0.5 limit; the fourth reaches it exactly and that is
    // enough to time out.
    Engine::StepFrames(3, 0.125);
    EXPECT_FALSE(request->IsDone());
    Engine::Step(0.125);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(request->Status(), 0);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
    // Timing out also destroys the call, so the transport is not polled for it any more.
    EXPECT_EQ(transport->liveCalls, 0);

    // One long frame passes both the reply's time and the limit: the reply, due first, wins.
    transport->answer = [](double waited) -> std::optional<Reply> {
        // The frame below is 2.0 long, but the poll is told 0.5, the limit. That is past 0.3, so
        // the reply is given; without the cap the transport would see a time after the time-out.
        if (waited < 0.3) return std::nullopt;
        return Body("in time");
    };
    auto due = WebRequest::Get("http://game.test/due");
    due->SetTimeout(0.5);
    due->SendWebRequest();
    Engine::Step(2.0);
    ASSERT_TRUE(due->IsDone());
    EXPECT_EQ(due->Text(), "in time");
    EXPECT_NEAR(transport->polls.back(), 0.5, 1e-9) << "asked as of the limit";
}

TEST_F(WebTransportTest, AbortDestroyAndAReplacedTransportEndWhatIsHeld) {
    transport->answer = [](double) -> std::optional<Reply> { return std::nullopt; };
    auto aborted = WebRequest::Get("http://game.test/a")->SendWebRequest();
    auto dropped = WebRequest::Get("http://game.test/b")->SendWebRequest();
    auto kept = WebRequest::Get("http://game.test/c")->SendWebRequest();
    // Polls all three once; each is held, so their calls stay open for the checks below.
    Engine::Step();
    EXPECT_EQ(transport->liveCalls, 3);

    aborted->Abort();
    EXPECT_EQ(aborted->Error(), "Request aborted");
    // Drops the test's only handle, which destroys the request and closes its call without waiting
    // for a frame.
    dropped.reset();
    EXPECT_EQ(transport->liveCalls, 1) << "an aborted or destroyed request lets its call go";
    Engine::Step();
    EXPECT_EQ(WebRequest::InFlight(), 1u);

    // Requests still in flight are ended inside this call, so the checks below need no Step. The
    // fixture still holds the old transport, which is why its counter can be read afterwards.
    WebRequest::SetTransport(std::make_shared<FakeTransport>());
    ASSERT_TRUE(kept->IsDone());
    EXPECT_TRUE(kept->IsNetworkError());
    EXPECT_EQ(transport->liveCalls, 0) << "nothing outlives the transport it was sent on";
    EXPECT_EQ(WebRequest::InFlight(), 0u);
}
