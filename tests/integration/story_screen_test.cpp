// The story scene against the local game server: the first screen from the save's position, and
// a collected image recorded by the server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../story/DialogueFixture.h"
#include "LocalGameServer.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "framework/ConfigSettings.h"
#include "story/UI_UnlockedImage.h"

using namespace std::chrono_literals;

// Plays story rows in a DialogueFixture that is connected to a running server, and checks the
// result on both sides: the text and row in the client, and the requests the server recorded. One
// test takes its row from the server, the other hands a row to the client directly and follows the
// image card it opens. Set-up waits for the settings before emptying the request list, so the
// counts cover the test's own traffic.
class StoryScreen : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        server->SetDelay(0ms);
        settings->host = server->BaseUrl();
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepUntil([&] { return holder->IsInit(); }));
        // Clearing any earlier would let requests made while the settings load slip into the
        // counts.
        server->ClearRequests();
    }
    void TearDown() override {
        engine::Engine::Reset();
        server->Stop();
        DialogueFixture::TearDown();
    }
    int Count(const std::string& action) const {
        int n = 0;
        // Each comparison adds 1 or 0, so the sum is the number of requests with that action.
        for (const auto& r : server->Requests()) n += r.action == action;
        return n;
    }
    std::unique_ptr<gameserver::GameServer> server;
};

TEST_F(StoryScreen, FirstLoadPlaysTheSavesPositionFromTheServer) {
    story->LoadAndPlayScreen();
    ASSERT_TRUE(StepUntil([&] { return story->CurrentScreenDBRow() != nullptr; }));
    EXPECT_EQ(Count("histoire_progress"), 1);
    EXPECT_EQ(story->CurrentScreenDBRow()->_PHRASE, 1);
    // The tap completes the typewriter, so the whole sentence can be compared without waiting for
    // it to be written out.
    dialogue->UI_ClickOnDialogue();
    engine::Engine::Step();
    EXPECT_EQ(MainText(),
              "<color=#EEEEEE>The harbour bell rings twice before dawn, and the night ferry noses into "
              "Quendal.</color>");
    EXPECT_EQ(HistoireEngineTestSeam::AttemptConnexionCount(), 0);
}

TEST_F(StoryScreen, CollectedImageIsSentOnceAndTheScreenGoesOnAfterTheCard) {
    // Registered before the row is played, because the row's "pearl" is looked up under this name.
    engine::Prefab::Register("GAIN/pearl", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("pearl", parent);
        engine::GameObject::Create("Image", go->transform())->AddComponent<engine::SpriteRenderer>();
        return go;
    });
    Play(1, {{"text", "x"}, {"imagegain", "pearl"}});
    ASSERT_TRUE(StepUntil([&] { return Count("imagegain_unlock") == 1; }));
    // A copy of the list, so the iterator found below and the end it is compared with belong to
    // the same container.
    auto requests = server->Requests();
    auto unlock = std::find_if(requests.begin(), requests.end(),
                               [](auto& r) { return r.action == "imagegain_unlock"; });
    ASSERT_NE(unlock, requests.end());
    EXPECT_NE(std::find(unlock->fields.begin(), unlock->fields.end(), gameserver::Field{"image", "pearl"}),
              unlock->fields.end());
    UI_UnlockedImage::Instance()->Hide();
    ASSERT_TRUE(StepUntil([] { return !StageCalls::_calls.empty(); }));
    // One more second of engine time gives a repeated unlock the chance to show up before the
    // count is checked again.
    engine::Engine::StepSeconds(1.0);
    EXPECT_EQ(Count("imagegain_unlock"), 1);
}
