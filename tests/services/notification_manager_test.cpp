// The notification package over the controller: the calls it makes, the listing it reads back,
// and the custom data as JSON text.
#include <gtest/gtest.h>

#include "NotificationFixture.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "services/notifications/NotificationManager.h"
#include "services/notifications/NotificationUtils.h"
#include "services/notifications/NotificationsAndroid.h"

using namespace NotificationUtils;
using platform::NotificationController;

// Runs NotificationManager over the controller and compares what goes in with what is listed back.
// A Notification record carries a point in time; scheduling turns it into a delay in whole seconds
// and writes the controller's id into the record. Custom data crosses as JSON text, so the tables
// for DictionaryToJson and JSONtoDictionary pin down the format. The last test goes to the Android
// part underneath, where topics and received messages pass through the push service and are
// checked after frames have been stepped.
class NotificationManagerTest : public NotificationFixture {};

TEST_F(NotificationManagerTest, EachOperationButGetTokenIsLogged) {
    auto& manager = NotificationManager::Instance();
    Varnmobile::Notification n;
    manager.ScheduleLocalNotification(n);
    manager.CancelLocalNotification(n);
    manager.CancelLocalNotifications();
    manager.ClearRemoteNotifications();
    // Called in the middle of the sequence, so that a line logged by it would show up between two
    // expected ones.
    manager.GetToken();
    manager.GetLocalNotifications();
    manager.Register(nullptr, false);
    std::vector<std::string> lines;
    // Other log lines are skipped. The prefix is 31 characters long, which is the number cut off
    // by substr, so the two have to change together.
    for (const auto& line : log.Lines())
        if (line.text.starts_with("NotificationInterfaceManager : ")) lines.push_back(line.text.substr(31));
    EXPECT_EQ(lines, (std::vector<std::string>{"ScheduleLocalNotification", "CancelLocalNotification",
                                               "CancelLocalNotifications", "ClearRemoteNotifications",
                                               "GetLocalNotifications", "Register"}));
}

TEST_F(NotificationManagerTest, SchedulingPassesTruncatedDelayAndRepeatButNoBadge) {
    struct Case {
        // Seconds from now; it may be negative or have a fraction.
        double in;
        CalendarUnit unit;
        int delay;
        int repeat;
    };
    // The delay loses its fraction and does not go below zero: 10.7 gives 10 and -5 gives 0. The
    // repeat comes from the unit alone, whatever the delay: 0 with MINUTE still gives 60, while
    // NONE and WEEKDAY give 0.
    const Case cases[] = {
        {10.7, CalendarUnit::NONE, 10, 0},     {-5, CalendarUnit::SECOND, 0, 1},
        {0, CalendarUnit::MINUTE, 0, 60},      {3600, CalendarUnit::HOUR, 3600, 3600},
        {1, CalendarUnit::DAY, 1, 86400},      {1, CalendarUnit::WEEKDAY, 1, 0},
        {1, CalendarUnit::WEEK, 1, 604800},    {1, CalendarUnit::MONTH, 1, 18144000},
        {1, CalendarUnit::YEAR, 1, 217728000},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that the single reminder at index 0 belongs to this row.
        NotificationController::ResetForTests();
        Varnmobile::Notification n;
        n.Title(std::string("t"));
        n.Time(engine::Time::unscaledTimeAsDouble + c.in);
        n.RepeatInterval(c.unit);
        n.Badge(7);
        const int id = NotificationManager::Instance().ScheduleLocalNotification(n);
        auto reminders = NotificationController::Reminders();
        ASSERT_EQ(reminders.size(), 1u);
        EXPECT_EQ(reminders[0].fireAt - engine::Time::unscaledTimeAsDouble, c.delay) << c.in;
        EXPECT_EQ(reminders[0].repeatSeconds, c.repeat);
        // Absent data has to arrive as null and not as the text {}, which is what an empty
        // dictionary is written as.
        EXPECT_TRUE(reminders[0].customIsNull) << "no data, no custom text";
        EXPECT_EQ(id, reminders[0].id);
        EXPECT_EQ(n.Id(), id) << "the record takes the controller's id";
        // LocalShedule answers 0 when it schedules nothing, so a real id has to differ from it.
        EXPECT_NE(id, 0);
    }
}

TEST_F(NotificationManagerTest, TheListingReadsBackDataAndLeavesOutUnreadableTexts) {
    Varnmobile::Notification n;
    n.Title(std::string("Title \"quoted\""));
    n.Message(std::string("Body"));
    n.Sound(std::string("notification_messagerie"));
    n.Time(engine::Time::unscaledTimeAsDouble + 60);
    // The braces inside a string value, like the quotes in the title, must survive the listing's
    // text form. A reader that matched braces without regard to strings would cut the entry short.
    n.Data(Dictionary{{"screen", Value::Of("shop {x}")}, {"n", Value::Of(3)}});
    NotificationManager::Instance().ScheduleLocalNotification(n);
    // Two kinds of unreadable entry: the first is not JSON, the second is valid JSON without an
    // id. Each costs one exception line, and the good entry is still listed, so a bad text does
    // not end the loop.
    NotificationController::PlantText("{not json");
    NotificationController::PlantText(R"({"title": "no id"})");

    auto listed = NotificationManager::Instance().GetLocalNotifications();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Id(), n.Id());
    EXPECT_EQ(listed[0].Title(), "Title \"quoted\"");
    EXPECT_EQ(listed[0].Message(), "Body");
    EXPECT_EQ(listed[0].Sound(), "notification_messagerie");
    EXPECT_EQ(listed[0].NotificationOpened(), Varnmobile::Notification::NotificationOpenStatus::NOT_OPENED);
    EXPECT_EQ(listed[0].Data(), n.Data());
    int exceptions = 0;
    // starts_with adds 0 or 1, so the sum counts the matching lines.
    for (const auto& line : log.Lines())
        exceptions += line.text.starts_with("[GetNotifications] Exception : ");
    EXPECT_EQ(exceptions, 2);
    EXPECT_TRUE(log.Contains("Notification : {not json"));
}

TEST_F(NotificationManagerTest, AReminderThatFiredIsNoLongerListed) {
    Varnmobile::Notification n;
    // Due in 2 seconds, so it is listed now and gone after 2.5 without a cancel.
    n.Time(engine::Time::unscaledTimeAsDouble + 2);
    NotificationManager::Instance().ScheduleLocalNotification(n);
    EXPECT_EQ(NotificationManager::Instance().GetLocalNotifications().size(), 1u);
    engine::Engine::StepSeconds(2.5);
    EXPECT_TRUE(NotificationManager::Instance().GetLocalNotifications().empty());
}

TEST_F(NotificationManagerTest, CustomDataWritesAndReadsAsJsonText) {
    struct Case {
        const char* name;
        std::optional<Dictionary> data;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"empty", Dictionary{}, "{}"},
        {"scalars",
         Dictionary{{"i", Value::Of(-42)},
                    {"d", Value::Of(2.5)},
                    {"t", Value::Of(true)},
                    {"f", Value::Of(false)},
                    {"z", Value{}}},
         R"({"i":-42,"d":2.5,"t":true,"f":false,"z":null})"},
        {"nesting",
         Dictionary{{"o", Value::Object({{"a", Value::Array({Value::Of(1), Value::Of("x"), Value{}})}})}},
         R"({"o":{"a":[1,"x",null]}})"},
        {"escapes", Dictionary{{"q\"k", Value::Of("a\"b\\c\nd\te\x01")}},
         R"({"q\"k":"a\"b\\c\nd\te\u0001"})"},
        {"braces in strings",
         Dictionary{{"s", Value::Of("}{][")}, {"o", Value::Object({{"b", Value::Of("}")}})}},
         R"({"s":"}{][","o":{"b":"}"}})"},
        {"other characters as they stand",
         Dictionary{{"t", Value::Of("\b\f\x7F caf\xC3\xA9 \xF0\x9F\x98\x80")}},
         "{\"t\":\"\\u0008\\u000c\x7F caf\xC3\xA9 \xF0\x9F\x98\x80\"}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DictionaryToJson(c.data), c.text) << c.name;
        EXPECT_EQ(JSONtoDictionary(c.text), c.data) << c.name;
    }

    // Reading only: these texts are malformed, spaced or escaped in ways that need not come back
    // the same when written.
    struct Read {
        const char* name;
        std::optional<std::string> text;
        std::optional<Dictionary> data;
    };
    // Bad text does not throw; the reader keeps what it can. 1e5 stops at the e and reads as 1,
    // and reading goes on at the next member. 1.2.3 is one run of digits and points that makes no
    // number, and 99999999999 does not fit a 32-bit int, so both become an empty Value. A bad
    // member keeps its key, but a bad array value disappears: [1,nope,2] is left with two values.
    const Read reads[] = {
        {"too short", "{", Dictionary{}},
        {"no object", "[1]", Dictionary{}},
        {"a whole double", R"({"d":3.0})", Dictionary{{"d", Value::Of(3.0)}}},
        {"a number is its run of digits, points and minus signs", R"({"n":1e5,"m":2})",
         Dictionary{{"n", Value::Of(1)}, {"m", Value::Of(2)}}},
        {"an empty key is skipped", R"({"":1,"k":2})", Dictionary{{"k", Value::Of(2)}}},
        {"unreadable members are kept as none", R"({"a":tru,"b":1.2.3,"c":99999999999})",
         Dictionary{{"a", Value{}}, {"b", Value{}}, {"c", Value{}}}},
        {"unreadable array values are skipped", R"({"a":[1,nope,2]})",
         Dictionary{{"a", Value::Array({Value::Of(1), Value::Of(2)})}}},
        {"a unicode escape", R"({"e":"caf\u00e9 \ud83d\ude00"})", Dictionary{{"e", Value::Of("café 😀")}}},
        // An escape that is not a whole character reads as U+FFFD: the text stays valid UTF-8.
        {"unpaired surrogates", R"({"e":"a\ud83d b\ude00 c\ud83d\u0041"})",
         Dictionary{{"e", Value::Of("a\xEF\xBF\xBD b\xEF\xBF\xBD c\xEF\xBF\xBD"
                                    "A")}}},
        {"an unterminated nested object", R"({"a":{"b":1})", Dictionary{{"a", Value{}}}},
        {"spaces around", R"({ "a" : [ 1 , 2 ] , "b" : "c" })",
         Dictionary{{"a", Value::Array({Value::Of(1), Value::Of(2)})}, {"b", Value::Of("c")}}},
    };
    for (const auto& r : reads) EXPECT_EQ(JSONtoDictionary(r.text), r.data) << r.name;
    EXPECT_EQ(ArrayToJson({Value::Of(1), Value::Of("a")}), R"([1,"a"])");
}

TEST_F(NotificationManagerTest, PushMessagesAreNumberedAndTopicsWaitForTheService) {
    platform::PushService::ScriptDependencyCheck(0, 0);
    auto& android = static_cast<NotificationsAndroid&>(NotificationManager::Instance().Platform());
    android.SubscribeToTopic("news");
    android.UnsubscribeToTopic("old");
    // Topic calls made this early are held, not dropped: nothing has reached the push service yet,
    // and both arrive in the order they were made once frames have run.
    EXPECT_TRUE(platform::PushService::Calls().empty());
    Settle(3);
    EXPECT_EQ(platform::PushService::Calls(),
              (std::vector<std::string>{"Subscribe news", "Unsubscribe old"}));

    platform::PushService::Message message;
    message.data = {{"k", "v"}};
    message.hasNotification = true;
    message.body = "hello";
    platform::PushService::ReceiveMessage(message);
    platform::PushService::WaitForReports();  // one at a time: each comes on a thread of its own
    // The same message again with only the opened flag changed, so the two records differ in id
    // and status.
    message.notificationOpened = true;
    platform::PushService::ReceiveMessage(message);
    Settle(3);
    ASSERT_EQ(android.remoteNotifications.size(), 2u);
    // Ids count up from 0 in order of arrival, so the first message has to be through before the
    // second is sent.
    EXPECT_EQ(android.remoteNotifications[0].Id(), 0);
    EXPECT_EQ(android.remoteNotifications[1].Id(), 1);
    EXPECT_EQ(android.remoteNotifications[1].Message(), "hello");
    EXPECT_EQ(android.remoteNotifications[1].NotificationOpened(),
              Varnmobile::Notification::NotificationOpenStatus::OPENED);
    EXPECT_EQ(android.remoteNotifications[0].Data(), (Dictionary{{"k", Value::Of("v")}}));
    android.ClearRemoteNotifications();
    EXPECT_TRUE(android.remoteNotifications.empty());
}
