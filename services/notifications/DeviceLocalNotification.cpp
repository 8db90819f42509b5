/*
 * Schedules and cancels the device's reminders through NotificationServices and
 * NotificationManager, and keeps a JSON record of planted ones in the preferences. The routines
 * poll the local gate once a frame, then build and schedule; the keyed one first cancels the id
 * stored under its key. Cancelling works by looking the id up among the listed notifications. The
 * record is separate: scheduling here doesn't write it, so callers pair the two themselves.
 */
#include "services/notifications/DeviceLocalNotification.h"

#include "engine/Json.h"
#include "engine/Time.h"
#include "framework/MyPlayerPrefs.h"
#include "services/notifications/NotificationManager.h"
#include "services/notifications/NotificationServices.h"

Varnmobile::Notification DeviceLocalNotification::Build(int sec, std::string msg, bool sound, int badges) {
    Varnmobile::Notification n;
    // The title takes a copy, so this must come before the move below empties msg.
    n.Title(msg);
    n.Message(std::move(msg));
    if (sound) n.Sound(std::string(Sound));
    n.Icon(std::string(Icon));
    // The fire time is a point on the unscaled game clock, not a delay: at 100 s, a sec of 60
    // gives 160.
    n.Time(engine::Time::unscaledTimeAsDouble + sec);
    n.Badge(badges);
    return n;
}

engine::Routine DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
    bool doSchedule, std::string playerprefKey, int sec, std::string msg, bool sound, int badges) {
    while (!NotificationServices::IsLocalInitialised()) co_await engine::NextFrame{};
    // Runs even when doSchedule is false, so that call serves as a plain cancel. A key never
    // stored reads as 0.
    CancelNotification(MyPlayerPrefs::GetInt(playerprefKey, 0));
    if (!doSchedule) co_return;
    MyPlayerPrefs::SetInt(playerprefKey, LocalShedule(sec, std::move(msg), sound, badges));
}

int DeviceLocalNotification::LocalShedule(int sec, std::string msg, bool sound, int badges) {
    Varnmobile::Notification n = Build(sec, std::move(msg), sound, badges);
    NotificationServices::AddNotification(n);
    // The notification went in by reference, so its id is read only after scheduling.
    return n.Id();
}

engine::Routine DeviceLocalNotification::LocalSheduleGroup(int sec, std::string msg, bool sound, int badges) {
    while (!NotificationServices::IsLocalInitialised()) co_await engine::NextFrame{};
    Varnmobile::Notification n = Build(sec, std::move(msg), sound, badges);
    n.ChannelName(std::string(ComebackChannel));
    NotificationServices::AddNotification(n);
}

void DeviceLocalNotification::CancelNotification(int myNotificationId) {
    // An id that is no longer listed, such as one already gone, makes this a no-op.
    auto found = GetNotif(myNotificationId);
    if (found && NotificationServices::IsLocalInitialised())
        NotificationManager::Instance().CancelLocalNotification(*found);
}

std::optional<Varnmobile::Notification> DeviceLocalNotification::GetNotif(int id) {
    auto listed = NotificationManager::Instance().GetLocalNotifications();
    for (auto& n : listed)
        if (n.Id() == id) return std::move(n);
    return std::nullopt;
}

namespace {
// The record's entries, all but those of `key`.
engine::Json PlantedWithout(const std::string& key) {
    engine::Json kept = engine::Json::array();
    auto planted = engine::ParseJson(MyPlayerPrefs::GetString(DeviceLocalNotification::PlantedKey, ""));
    // A record that is absent, unparsable or not an array counts as empty, so the next write
    // replaces it.
    if (!planted || !planted->is_array()) return kept;
    for (auto& entry : *planted) {
        auto name = entry.is_object() ? entry.find("key") : entry.end();
        // Entries that are not objects or have no string key match nothing and are kept.
        if (name != entry.end() && name->is_string() && name->get_ref<const std::string&>() == key) continue;
        kept.push_back(std::move(entry));
    }
    return kept;
}
}  // namespace

void DeviceLocalNotification::RecordPlanted(const std::string& key, int64_t at, const std::string& text) {
    // Dropping the old entry first keeps one per key; the new one goes to the end.
    engine::Json planted = PlantedWithout(key);
    planted.push_back({{"key", key}, {"at", at}, {"text", text}});
    MyPlayerPrefs::SetString(PlantedKey, engine::DumpJson(planted));
}

void DeviceLocalNotification::ForgetPlanted(const std::string& key) {
    MyPlayerPrefs::SetString(PlantedKey, engine::DumpJson(PlantedWithout(key)));
}
