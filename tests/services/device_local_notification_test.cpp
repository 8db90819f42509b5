// Reminders under a stored key: the gate they wait for, what replaces what, and a reminder of an
// earlier run cancelled by the next run's registration.
#include <gtest/gtest.h>

#include "LocalNotifications.h"
#include "NotificationFixture.h"
#include "TempDir.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/MyPlayerPrefs.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "services/notifications/NotificationManager.h"

using platform::NotificationController;

// Drives the keyed and group reminder routines and compares what the controller lists with the id
// stored in MyPlayerPrefs. The keyed routine drops the reminder whose id is stored under its key,
// adds the new one and stores the new id; while the local gate is closed it waits. Schedule starts
// that routine on the NotificationServices instance, so a test must open local notifications
// first. The last test carries a reminder over a simulated restart.
class DeviceLocalNotificationTest : public NotificationFixture {
protected:
    // Starts the routine on the gate's own object.
    void Schedule(bool doSchedule, const char* key, int sec, const char* msg, bool sound = true) {
        // With the gate open, callers read the result without stepping a frame, so the cancel and
        // the new reminder must both be done inside StartCoroutine.
        NotificationServices::_instance->StartCoroutine(
            DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(doSchedule, key, sec, msg,
                                                                                    sound, 1));
    }
};

TEST_F(DeviceLocalNotificationTest, ScheduleReplaceAndCancelUnderAKey) {
    testsupport::OpenLocalNotifications();
    Schedule(true, "k", 600, "first");
    auto reminders = NotificationController::Reminders();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(MyPlayerPrefs::GetInt("k"), reminders[0].id);
    EXPECT_EQ(reminders[0].title, "first");
    EXPECT_EQ(reminders[0].message, "first");
    EXPECT_EQ(reminders[0].sound, DeviceLocalNotification::Sound);
    EXPECT_EQ(reminders[0].icon, DeviceLocalNotification::Icon);
    // fireAt is a point on the unscaled clock. No frame runs after scheduling, so subtracting the
    // current time gives back the 600 passed in.
    EXPECT_EQ(reminders[0].fireAt - engine::Time::unscaledTimeAsDouble, 600);

    Schedule(true, "k", 60, "second", false);
    // The first fetch made a copy, so the list has to be fetched again; the old copy would still
    // show "first".
    reminders = NotificationController::Reminders();
    ASSERT_EQ(reminders.size(), 1u) << "the second call cancels the first reminder";
    EXPECT_EQ(reminders[0].title, "second");
    EXPECT_EQ(reminders[0].sound, "") << "sound off: no sound name";
    EXPECT_EQ(reminders[0].icon, DeviceLocalNotification::Icon);
    const int second = MyPlayerPrefs::GetInt("k");
    EXPECT_EQ(second, reminders[0].id);

    // Afterwards the key still holds the id of a reminder that is gone, so a stored id alone does
    // not prove that one is pending.
    Schedule(false, "k", 60, "third");
    EXPECT_TRUE(NotificationController::Reminders().empty());
    EXPECT_EQ(MyPlayerPrefs::GetInt("k"), second) << "only the cancel happens";
}

TEST_F(DeviceLocalNotificationTest, TheGroupReminderGoesOnItsChannelAndCancelsNothing) {
    auto* services = testsupport::OpenLocalNotifications();
    Schedule(true, "k", 600, "kept");
    services->StartCoroutine(DeviceLocalNotification::LocalSheduleGroup(165600, "come back", true, 1));
    services->StartCoroutine(DeviceLocalNotification::LocalSheduleGroup(165600, "come back", true, 1));
    auto reminders = NotificationController::Reminders();
    // One keyed reminder and two equal group reminders: 1 + 2 = 3. The list keeps scheduling
    // order, which puts the keyed one at index 0.
    ASSERT_EQ(reminders.size(), 3u);
    EXPECT_EQ(reminders[1].channelName, DeviceLocalNotification::ComebackChannel);
    EXPECT_EQ(reminders[1].channelId, "");
    EXPECT_EQ(reminders[0].channelName, "");
}

TEST_F(DeviceLocalNotificationTest, NothingIsScheduledBeforeTheGateOpens) {
    auto* services = testsupport::OpenLocalNotifications();
    // Closes the gate on the live component. The direct call then gives up at once with id 0,
    // while the keyed routine holds its reminder back.
    services->isLocalInitialised = false;
    EXPECT_EQ(DeviceLocalNotification::LocalShedule(60, "dropped", true, 1), 0);
    EXPECT_TRUE(log.Contains("Local Notification NOT READY, Notification not send !"));
    Schedule(true, "k", 60, "waits");
    engine::Engine::StepFrames(5);
    EXPECT_TRUE(NotificationController::Reminders().empty());
    services->isLocalInitialised = true;
    engine::Engine::Step();
    EXPECT_EQ(Titles(), std::vector<std::string>{"waits"});
}

TEST_F(DeviceLocalNotificationTest, LookupsOnAnEmptyOrUnreadableListFindNothing) {
    testsupport::OpenLocalNotifications();
    EXPECT_FALSE(DeviceLocalNotification::GetNotif(0));
    // The id is text where a number belongs, so the entry cannot match 7 and the lookup finds
    // nothing.
    NotificationController::PlantText("{\"notificationId\": \"seven\"}");
    EXPECT_FALSE(DeviceLocalNotification::GetNotif(7));
    DeviceLocalNotification::CancelNotification(7);
    EXPECT_EQ(std::count(NotificationController::Calls().begin(), NotificationController::Calls().end(),
                         std::string("CancelLocalNotification 7")),
              0);
}

TEST_F(DeviceLocalNotificationTest, AnEarlierRunsReminderIsCancelledByTheNextRunsRegistration) {
    testsupport::TempDir dir;
    ASSERT_TRUE(engine::DataFolder::Set(dir.Path()));
    {
        auto* services = testsupport::OpenLocalNotifications();
        Schedule(true, "k", 86400, "yesterday");
        ASSERT_EQ(Titles(), std::vector<std::string>{"yesterday"});
        // Ends the first run: the component goes, then its static state. The controller is left
        // alone because its reminder has to outlive the run.
        engine::Object::DestroyImmediate(services->gameObject());
        NotificationServices::ResetForTests();
    }
    // The next run: the device still holds the reminder.
    NotificationController::Reload();
    NotificationManager::ResetForTests();
    platform::PushService::ResetForTests();
    // Set after the reset above, so that the reset cannot clear it.
    platform::PushService::SetDeviceToken("token-1");
    ASSERT_EQ(Titles(), std::vector<std::string>{"yesterday"});
    MakeConfig(true);
    MakeServices();
    Settle();
    ASSERT_TRUE(NotificationServices::IsLocalInitialised());
    // No keyed routine has started in this run, so it was the registration that emptied the list.
    EXPECT_TRUE(NotificationController::Reminders().empty());
    Schedule(true, "k", 86400, "today");
    EXPECT_EQ(Titles(), std::vector<std::string>{"today"});
}
