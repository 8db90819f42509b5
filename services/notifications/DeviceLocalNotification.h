#pragma once
// The game's reminders on the device. Each waits until local notifications are ready, then
// replaces the reminder whose id the caller keeps under a stored-preference key: the id the
// controller gave the new reminder is what the key keeps, so the next call cancels it.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "services/notifications/VarnmobileNotification.h"

class DeviceLocalNotification {
public:
    static constexpr const char* Sound = "notification_messagerie";
    static constexpr const char* Icon = "notification_bubble";
    static constexpr const char* ComebackChannel = "comeback";

    static engine::Routine LocalScheduleWithAutoCancellingFromPlayerPrefs(bool doSchedule,
                                                                          std::string playerprefKey, int sec,
                                                                          std::string msg, bool sound,
                                                                          int badges);
    // Schedules one reminder at once; the id it was given (0 when not ready).
    static int LocalShedule(int sec, std::string msg, bool sound, int badges);
    // Waits like the above, then schedules one on the "comeback" channel; keeps no id, cancels nothing.
    static engine::Routine LocalSheduleGroup(int sec, std::string msg, bool sound, int badges);
    static void CancelNotification(int myNotificationId);

    // The reminders planted as a record (key, Unix fire time, text; the comeback group's key is
    // empty), so a later start whose push registration cancelled every earlier reminder plants
    // again those still due.
    static constexpr const char* PlantedKey = "localnotif_planted";
    // Sets the record's entry of that key (one a key), or removes it.
    static void RecordPlanted(const std::string& key, int64_t at, const std::string& text);
    static void ForgetPlanted(const std::string& key);
    static std::optional<Varnmobile::Notification> GetNotif(int id);

private:
    static Varnmobile::Notification Build(int sec, std::string msg, bool sound, int badges);
};
