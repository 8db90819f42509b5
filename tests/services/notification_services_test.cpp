// Push registration: the one component, the token, the push back end's request and what a
// refresh or a failed answer does.
#include <gtest/gtest.h>

#include "NotificationFixture.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "services/notifications/NotificationManager.h"
#include "services/notifications/NotificationsAndroid.h"

using platform::NotificationController;
using platform::PushService;

// Steps the push registration and watches both ends of it: the static flags and token of
// NotificationServices, and the requests at the test server. A request needs a connected session,
// a passed dependency check and a token. The local flag opens whatever the back end answers, while
// the remote flag waits for a successful answer, unless the token was already known. A refreshed
// token sends another request. MakeConfig and MakeServices may come in either order, and Settle
// steps the engine before the results are read.
class NotificationServicesTest : public NotificationFixture {};

TEST_F(NotificationServicesTest, RegistersTheTokenOnceConnectedAndOpensTheGates) {
    // These values hold spaces, an apostrophe, a slash and a plus sign, so the checks below also
    // show that the server gets them back unchanged after escaping.
    engine::Device::SetDeviceModel("Pixel 7");
    engine::Device::SetDeviceName("Ilse's phone");
    engine::Device::SetOperatingSystem("Android OS 14 / API-34");
    engine::Device::SetOperatingSystemFamily("Android");
    engine::Device::SetDeviceType("Handheld");
    engine::Device::SetTimeZoneOffset("+01:00");
    Config* config = MakeConfig(false);
    MakeServices();
    Settle();
    EXPECT_TRUE(Registrations().empty()) << "nothing before the session is connected";
    EXPECT_FALSE(NotificationServices::IsLocalInitialised());

    // The only change between the two halves of the test, so this flag is what held the
    // registration back.
    config->Connected = true;
    Settle();
    EXPECT_TRUE(NotificationServices::IsLocalInitialised());
    EXPECT_TRUE(NotificationServices::IsRemoteInitialised());
    EXPECT_EQ(NotificationServices::Token(), "token-1");
    ASSERT_EQ(Registrations().size(), 1u);
    const auto query = Registrations()[0];
    // Compared as a list, so the order counts too: the three required names, the optional ones in
    // their fixed order, and the token last.
    std::vector<std::string> names;
    for (const auto& [name, value] : query) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"action", "deviceuid", "productid", "lang", "timezone",
                                               "appversion", "devicemodel", "devicename", "os_model",
                                               "os_device", "deviceversion", "gcm_regid"}));
    EXPECT_EQ(QueryValue(query, "productid"), "quendal-product");
    EXPECT_EQ(QueryValue(query, "timezone"), "+01:00");
    EXPECT_EQ(QueryValue(query, "devicename"), "Ilse's phone");
    EXPECT_EQ(QueryValue(query, "os_device"), "Android OS 14 / API-34");
    EXPECT_EQ(QueryValue(query, "deviceversion"), "Handheld");
    EXPECT_EQ(QueryValue(query, "appversion"), "1.2");
    EXPECT_EQ(QueryValue(query, "gcm_regid"), "token-1");
}

TEST_F(NotificationServicesTest, ASecondComponentDestroysItselfAndTheFirstGoesOn) {
    MakeConfig(true);
    auto* first = MakeServices();
    Settle(2);
    auto* second = engine::GameObject::Create("Later")->AddComponent<NotificationServices>();
    // The object is destroyed during Settle. A Ref can be asked afterwards whether its object is
    // still there, which a raw pointer cannot.
    engine::Ref<engine::GameObject> secondObject(second->gameObject());
    Settle();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(NotificationServices::_instance.get(), first);
    EXPECT_TRUE(NotificationServices::IsRemoteInitialised());
    EXPECT_EQ(Registrations().size(), 1u);
    // A third check would mean that the second component had started a registration before it
    // went.
    EXPECT_EQ(PushService::DependencyChecks(), 2) << "the package's own check and the first component's";
}

TEST_F(NotificationServicesTest, AKnownTokenSetsBothFlagsWithoutARequest) {
    auto& android = static_cast<NotificationsAndroid&>(NotificationManager::Instance().Platform());
    // Planted before the component exists, so the component finds a token when it starts. Both
    // flags then open although the server was not asked.
    android.token = "known";
    MakeConfig(true);
    MakeServices();
    Settle();
    EXPECT_TRUE(NotificationServices::IsLocalInitialised());
    EXPECT_TRUE(NotificationServices::IsRemoteInitialised());
    EXPECT_EQ(NotificationServices::Token(), "known");
    EXPECT_TRUE(Registrations().empty());
}

TEST_F(NotificationServicesTest, AFailedDependencyCheckLeavesEverythingClosed) {
    // 3 is the status that the scripted check reports; it comes back at the end of the log line
    // below.
    PushService::ScriptDependencyCheck(3);
    MakeConfig(true);
    auto* services = MakeServices();
    services->StartCoroutine(DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
        true, "localnotif_nrj", 60, "Energy", true, 1));
    // A long settle, because a gate or a request that came late could slip past a short one.
    Settle(30);
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: 3"));
    EXPECT_FALSE(NotificationServices::IsLocalInitialised());
    EXPECT_FALSE(NotificationServices::IsRemoteInitialised());
    EXPECT_TRUE(Registrations().empty());
    EXPECT_TRUE(NotificationController::Reminders().empty()) << "the reminder keeps waiting";
}

TEST_F(NotificationServicesTest, ARefreshRegistersAgainAndKeepsThisRunsReminders) {
    // The component comes before the config here, so it also has to cope with a config that
    // appears later.
    auto* services = MakeServices();
    MakeConfig(true);
    Settle();
    ASSERT_TRUE(NotificationServices::IsLocalInitialised());
    services->StartCoroutine(DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
        true, "localnotif_nrj", 86400, "Energy", true, 1));
    ASSERT_EQ(Titles(), std::vector<std::string>{"Energy"});
    // Counted before the refresh, because the first registration may already have cleared remote
    // notifications; only a rise shows that the refresh did it again.
    const auto clearsBefore =
        std::count(NotificationController::Calls().begin(), NotificationController::Calls().end(),
                   std::string("ClearRemoteNotifications"));

    PushService::RefreshToken("token-2");
    Settle();
    EXPECT_EQ(NotificationServices::Token(), "token-2");
    ASSERT_EQ(Registrations().size(), 2u);
    EXPECT_EQ(QueryValue(Registrations()[1], "gcm_regid"), "token-2");
    EXPECT_EQ(Titles(), std::vector<std::string>{"Energy"});
    // The count covers the whole test and stays at 1: a refresh must not cancel local reminders
    // again, or it would delete the one scheduled since the first registration.
    EXPECT_EQ(std::count(NotificationController::Calls().begin(), NotificationController::Calls().end(),
                         std::string("CancelLocalNotifications")),
              1);
    EXPECT_GT(std::count(NotificationController::Calls().begin(), NotificationController::Calls().end(),
                         std::string("ClearRemoteNotifications")),
              clearsBefore);
}

TEST_F(NotificationServicesTest, TheRemoteFlagWaitsForASuccessfulAnswer) {
    server->Misbehave(gameserver::Misbehaviour::Http500, "push_register");
    MakeServices();
    MakeConfig(true);
    Settle();
    // Local reminders do not need the back end, so their gate opens in spite of the 500.
    EXPECT_TRUE(NotificationServices::IsLocalInitialised());
    EXPECT_FALSE(NotificationServices::IsRemoteInitialised());
    EXPECT_TRUE(log.Contains("did not register the token"));

    server->Behave();
    PushService::RefreshToken("token-2");
    Settle();
    EXPECT_TRUE(NotificationServices::IsRemoteInitialised());
    // The refused request is counted too: one for token-1 and one for token-2.
    EXPECT_EQ(Registrations().size(), 2u);
}

TEST_F(NotificationServicesTest, AnEmptyTokenIsARegistrationError) {
    MakeServices();
    MakeConfig(true);
    Settle();
    // Sent after a good registration, so there is an earlier token and a request count that must
    // stay as they are.
    PushService::RefreshToken("");
    Settle();
    EXPECT_TRUE(log.Contains("NotificationServices -> Error during registration"));
    EXPECT_EQ(NotificationServices::Token(), "token-1") << "an error changes nothing";
    EXPECT_EQ(Registrations().size(), 1u);
}

TEST_F(NotificationServicesTest, ATestBuildRegistersWithTheDevelopmentHost) {
    // The production host refuses (the other tests register there).
    settings->testBuild = true;
    settings->merrowHost = "http://127.0.0.1:9/";
    // Only this address leads to the test server, so one registration there shows which host was
    // used.
    settings->merrowDevHost = server->BaseUrl();
    MakeConfig(true);
    MakeServices();
    Settle();
    EXPECT_EQ(Registrations().size(), 1u);
    EXPECT_TRUE(NotificationServices::IsRemoteInitialised());
}
