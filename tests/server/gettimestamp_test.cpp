// The server-time poll on the stepped clock: one "ts_nrj" each time more than 10 s have passed,
// posted only while connected; and which replies set the last server time.
#include "server/GetTimeStamp.h"

#include <gtest/gtest.h>

#include "GameTest.h"
#include "framework/Config.h"
#include "player/SavesManager.h"

class GetTimeStampTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        config = engine::GameObject::Create("Config")->AddComponent<Config>();
        poller = engine::GameObject::Create("Poller")->AddComponent<GetTimeStamp>();
        engine::Engine::Step(0);  // starts both; no time passes
        log.Clear();
    }
    size_t Polls() const { return log.Count("GetServerTime"); }

    Config* config = nullptr;
    GetTimeStamp* poller = nullptr;
};

TEST_F(GetTimeStampTest, PollsEveryTenSecondsOnlyWhileConnected) {
    config->Connected = true;
    engine::Engine::StepFrames(10, 1.0);
    EXPECT_EQ(Polls(), 0u) << "10.0 s is not more than the period";
    engine::Engine::StepFrames(1, 1.0);
    EXPECT_EQ(Polls(), 1u) << "the eleventh frame";
    engine::Engine::StepFrames(11, 1.0);
    EXPECT_EQ(Polls(), 2u);

    config->Connected = false;
    engine::Engine::StepFrames(33, 1.0);
    EXPECT_EQ(Polls(), 2u) << "counts on, posts nothing";

    // A forced poll while not connected only resets the counter.
    poller->elapseTime = poller->secondesBetweenCheckServer + 1;
    engine::Engine::StepFrames(1, 1.0);
    EXPECT_EQ(poller->elapseTime, 0.0f);
    config->Connected = true;
    engine::Engine::StepFrames(10, 1.0);
    EXPECT_EQ(Polls(), 2u);
    engine::Engine::StepFrames(1, 1.0);
    EXPECT_EQ(Polls(), 3u);
}

TEST_F(GetTimeStampTest, OnlyAWholeNumberTimeIsTaken) {
    std::vector<int32_t> handed;
    poller->callback = [&](int32_t t) { handed.push_back(t); };
    const std::pair<engine::Json, int32_t> cases[] = {
        {engine::Json{{"time", "1700000000"}}, 1700000000},
        {engine::Json{{"time", "12.5"}}, 1700000000},
        {engine::Json{{"time", "12ab"}}, 1700000000},
        {engine::Json{{"other", "5"}}, 1700000000},
        {engine::Json{{"time", 42}}, 42},
    };
    for (const auto& [reply, expected] : cases) {
        GetTimeStamp::CallbackGetServerTime(reply);
        EXPECT_EQ(GetTimeStamp::GetLastServerTime(), expected) << reply.dump();
    }
    EXPECT_EQ(handed, (std::vector<int32_t>{1700000000, 42}));

    // Not connected, the one-off ask answers 0 at once.
    std::vector<int32_t> once;
    poller->StartCoroutine(poller->GetServerTime([&](int32_t t) { once.push_back(t); }));
    EXPECT_EQ(once, (std::vector<int32_t>{0}));
}
