// A routine waiting on a web request, resumed by the frame loop once the transfer is done.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Scheduler.h"
#include "engine/WebRequest.h"

using namespace engine;

namespace {
struct Fetcher : Behaviour {
    std::string body;
    bool done = false;
    // The address is taken by value because the coroutine can outlive the call that made it; a
    // reference could dangle after a suspension.
    Routine Fetch(std::string url) {
        auto request = WebRequest::Get(url)->SendWebRequest();
        // Suspends until the request is done, so body and done are still unset while it is in
        // flight.
        co_await request;
        body = request->Text();
        done = true;
    }
};

// "hi" to every request; counts the calls still open.
class Hello : public WebTransport {
public:
    int open = 0;
    // Each call refers back to this object's counter, so the transport has to outlive the calls it
    // opens.
    std::unique_ptr<Call> Open(const WebRequest&) override { return std::make_unique<HelloCall>(open); }

private:
    struct HelloCall : Call {
        explicit HelloCall(int& counter) : open(counter) { ++open; }
        ~HelloCall() override { --open; }
        // Never holds: the first poll gets the reply, so any delay a test sees comes from
        // WebRequest and the frame loop.
        std::optional<Reply> Poll(double) override {
            Reply reply;
            reply.body = "hi";
            return reply;
        }
        int& open;
    };
};
}  // namespace

class WebRoutine : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WebRequest::SetTransport(transport);
    }
    std::shared_ptr<Hello> transport = std::make_shared<Hello>();
};

TEST_F(WebRoutine, RoutineResumesAfterTheTransferCompletes) {
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch("http://game.test/hello"));
    EXPECT_FALSE(f->done) << "a request never completes inside the call that starts it";
    Engine::Step();
    EXPECT_TRUE(f->done) << "resumed in the frame whose poll answered it";
    EXPECT_EQ(f->body, "hi");
}

TEST_F(WebRoutine, DestroyingTheHostAbandonsTheRequestCleanly) {
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch("http://game.test/hello"));
    // The request is a local of the suspended routine. Dropping the routine has to release it, and
    // with it the open call, which the three counts below confirm.
    Object::Destroy(f->gameObject());
    Engine::StepFrames(3);
    EXPECT_EQ(Scheduler::Count(), 0u);
    EXPECT_EQ(transport->open, 0);
    EXPECT_EQ(WebRequest::InFlight(), 0u);
}
