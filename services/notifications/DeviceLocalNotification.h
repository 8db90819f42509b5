#pragma once
// Local notifications of the device. Least form: schedules and cancellations are recorded, and
// nothing is shown; the platform scheduler comes with the notification services.
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "framework/KorvMono.h"

class DeviceLocalNotification : public KorvMono {
public:
    static constexpr const char* Sound = "notification_messagerie";
    static constexpr const char* Icon = "notification_bubble";
    static constexpr const char* ComebackChannel = "comeback";

    struct Scheduled {
        int id = 0;
        std::string title;
        std::string message;
        std::string sound;  // "" when silent
        std::string icon;
        int badges = 0;
        int delaySeconds = 0;
        std::string channel;  // "" for the default one
    };

    // Set once the platform scheduler is ready; routines wait for it.
    static bool initialized;
    static std::vector<Scheduled> scheduled;  // live schedules, oldest first
    static std::vector<int> cancelled;        // ids cancelled, in order

    // Waits until notifications are initialised, cancels the notification whose id is stored
    // under the key, then, when asked, schedules a new one after `sec` and stores its id there.
    static engine::Routine LocalScheduleWithAutoCancellingFromPlayerPrefs(bool doSchedule,
                                                                          std::string playerprefKey, int sec,
                                                                          std::string msg, bool sound,
                                                                          int badges);
    // Waits until notifications are initialised, then schedules one on the "comeback" channel;
    // no stored id, nothing cancelled.
    static engine::Routine LocalSheduleGroup(int sec, std::string msg, bool sound, int badges);

    static void ResetForTests();

private:
    static int Schedule(int sec, const std::string& msg, bool sound, int badges, std::string channel);
    static void Cancel(int id);
    static int _nextId;
};
