// A routine waiting on a web request, resumed by the frame loop once the transfer is done.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "EngineTest.h"
#include "engine/Scheduler.h"
#include "engine/WebRequest.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {
struct Fetcher : Behaviour {
    std::string body;
    bool done = false;
    Routine Fetch(std::string url) {
        auto request = WebRequest::Get(url)->SendWebRequest();
        co_await request;
        body = request->Text();
        done = true;
    }
};
}  // namespace

class WebRoutine : public testsupport::EngineTest {
protected:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    void SetUp() override {
        EngineTest::SetUp();
        server.set_keep_alive_max_count(1);
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hi", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        server.stop();
        thread.join();
        EngineTest::TearDown();
    }
    // Frames on the stepped clock until the condition holds; wall time only lets the server answer.
    template <class F>
    bool StepUntil(F done) {
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Engine::Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

TEST_F(WebRoutine, RoutineResumesAfterTheTransferCompletes) {
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch("http://127.0.0.1:" + std::to_string(port) + "/hello"));
    EXPECT_FALSE(f->done) << "a request never completes inside the call that starts it";
    ASSERT_TRUE(StepUntil([&] { return f->done; }));
    EXPECT_EQ(f->body, "hi");
}

TEST_F(WebRoutine, DestroyingTheHostAbandonsTheRequestCleanly) {
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch("http://127.0.0.1:" + std::to_string(port) + "/hello"));
    Object::Destroy(f->gameObject());
    Engine::StepFrames(3);
    EXPECT_EQ(Scheduler::Count(), 0u);
}
