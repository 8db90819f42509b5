// Device registration at the game server: when it posts, what it remembers, and its retries.
#include <gtest/gtest.h>

#include "LocalNotifications.h"
#include "NotificationFixture.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "framework/MyPlayerPrefs.h"
#include "player/UniqueId.h"
#include "services/notifications/SendRegisterDeviceRequest.h"

// Runs device registration components against the test server and counts their posts. A component
// waits for a token, compares the device's current values with the line stored under PrefsKey and
// posts when they differ; a successful answer stores the line. The next component compares with
// that line, so the order of runs within a test matters. SetUp provides the device values and a
// token, which lets a component post without waiting.
class SendRegisterDeviceRequestTest : public NotificationFixture {
protected:
    void SetUp() override {
        NotificationFixture::SetUp();
        engine::Device::SetDeviceModel("Pixel 7");
        engine::Device::SetOperatingSystem("Android OS 14");
        engine::Device::SetScreenSize(1080, 2400);
        MakeConfig(true);
        services = testsupport::OpenLocalNotifications();
        // Written straight into the component, so these tests need no push registration to get a
        // token.
        services->_token = "token-1";
    }
    // One component, as a run makes it; stepped until its work is over.
    SendRegisterDeviceRequest* Run(int seconds = 6) {
        // Run leaves the object in the scene, so the caller can still read _numberOfRetries from
        // the returned pointer.
        auto* request = engine::GameObject::Create("Register")->AddComponent<SendRegisterDeviceRequest>();
        engine::Engine::StepSeconds(seconds);
        return request;
    }
    int Posts() const {
        int posts = 0;
        // The comparison adds 0 or 1, so requests for other actions do not count.
        for (const auto& r : server->Requests()) posts += r.action == "register_device";
        return posts;
    }

    NotificationServices* services = nullptr;
};

TEST_F(SendRegisterDeviceRequestTest, RegistersOnceAndStoresWhatItPosted) {
    Run();
    ASSERT_EQ(Posts(), 1);
    auto last = server->Devices().Last(UniqueId::GetUniqueId());
    ASSERT_TRUE(last);
    EXPECT_EQ((*last)["device"], "Pixel 7");
    EXPECT_EQ((*last)["resolution"], "1080x2400");
    EXPECT_EQ((*last)["push_token"], "token-1");
    // This line is the whole basis of the comparison: model, unique id, system, token and
    // resolution, each followed by a comma, the last one too.
    EXPECT_EQ(MyPlayerPrefs::GetString(SendRegisterDeviceRequest::PrefsKey),
              "Pixel 7," + UniqueId::GetUniqueId() + ",Android OS 14,token-1,1080x2400,");
    EXPECT_TRUE(log.Contains("Device has been registered"));

    Run();
    EXPECT_EQ(Posts(), 1) << "an unchanged device sends nothing";
}

TEST_F(SendRegisterDeviceRequestTest, AChangedTokenResolutionOrSystemPostsOnce) {
    Run();
    const std::function<void()> changes[] = {
        [this] { services->_token = "token-2"; },
        [] { engine::Device::SetScreenSize(1440, 3120); },
        [] { engine::Device::SetOperatingSystem("Android OS 15"); },
    };
    // Two runs per change, but one post more: the first run sends and stores the new values, the
    // second finds them matching. The count goes 1, 2, 3, 4.
    int expected = 1;
    for (const auto& change : changes) {
        change();
        Run();
        Run();
        EXPECT_EQ(Posts(), ++expected);
        EXPECT_TRUE(log.Contains("Player prefs not matching"));
    }
}

TEST_F(SendRegisterDeviceRequestTest, WaitsForTheTokenInSecondSteps) {
    services->_token.reset();
    auto* request = Run(30);
    EXPECT_EQ(Posts(), 0);
    services->_token = "late";
    // Just over one wait step of a second, so it is enough wherever in the step the token arrived.
    engine::Engine::StepSeconds(1.1);
    EXPECT_EQ(Posts(), 1);
    // Waiting for a token uses up no retry.
    EXPECT_EQ(request->_numberOfRetries, 0);
}

TEST_F(SendRegisterDeviceRequestTest, ThreeRetriesAndNoFourth) {
    server->Misbehave(gameserver::Misbehaviour::Http500, "register_device");
    auto* request = Run(30);
    EXPECT_EQ(Posts(), 4) << "the first post and three retries";
    EXPECT_EQ(request->_numberOfRetries, 3);
    // A failed registration stores nothing, so the next component finds no line to match and posts
    // again.
    EXPECT_FALSE(MyPlayerPrefs::HasKey(SendRegisterDeviceRequest::PrefsKey));

    server->Behave();
    Run();
    EXPECT_EQ(Posts(), 5) << "a new component starts again";
}

TEST_F(SendRegisterDeviceRequestTest, ATokenChangedDuringThePostIsSentNextTime) {
    server->Misbehave(gameserver::Misbehaviour::NoAnswer, "register_device");
    engine::GameObject::Create("Register")->AddComponent<SendRegisterDeviceRequest>();
    engine::Engine::StepFrames(3);
    ASSERT_EQ(Posts(), 1);
    // The post is still unanswered at this point and carries token-1.
    services->_token = "token-2";
    server->Behave();
    engine::Engine::StepFrames(3);
    // No post has carried token-2 yet. If the current token were stored in place of the posted
    // one, the next run would see a match and token-2 would not be sent.
    EXPECT_EQ(MyPlayerPrefs::GetString(SendRegisterDeviceRequest::PrefsKey).find("token-2"),
              std::string::npos);
    Run();
    EXPECT_EQ(Posts(), 2);
    EXPECT_EQ((*server->Devices().Last(UniqueId::GetUniqueId()))["push_token"], "token-2");
}
