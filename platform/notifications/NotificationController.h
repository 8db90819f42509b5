#pragma once
// Stand-in for the publisher's notification controller, the Java class
// "com.varnok.mobile.NotificationController" reached through the Java bridge. It keeps each
// scheduled reminder with an id of its own (never 0), its fire time on the engine clock, its
// texts, channel and custom text; drops those that fired; lists the rest as notification JSON
// texts; keeps them in the data folder's "notifications.json" across runs, as a device does; and
// records every call. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class NotificationController {
public:
    static constexpr const char* ClassName = "com.varnok.mobile.NotificationController";
    static constexpr const char* FileName = "notifications.json";

    struct Reminder {
        int id = 0;
        double fireAt = 0;  // engine unscaled time
        std::string title, message, icon, sound, ticker, custom, channelId, channelName;
        int repeatSeconds = 0;
        bool vibrate = false;
        bool hasAction = true;
        bool customIsNull = true;
    };
    enum class Change { Scheduled, Cancelled };
    using Listener = std::function<void(Change, const Reminder&)>;

    // Defines the Java class on the bridge (again after the bridge was reset).
    static void Install();
    // Live reminders, oldest first (those that fired are dropped first).
    static std::vector<Reminder> Reminders();
    // "ScheduleNotification <title>", "CancelLocalNotification <id>", "CancelLocalNotifications",
    // "ClearRemoteNotifications", "GetLocalNotifications", in call order.
    static const std::vector<std::string>& Calls();
    // Told of every reminder scheduled or cancelled (the front end shows them).
    static void SetListener(Listener listener);
    // A text the listing returns as it stands, however unreadable.
    static void PlantText(std::string text);
    // Forgets what is in memory; the next call reads the data folder again, as a new run does.
    static void Reload();
    static void ResetForTests();
};

}  // namespace platform
