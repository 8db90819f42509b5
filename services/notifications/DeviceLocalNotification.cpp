#include "services/notifications/DeviceLocalNotification.h"

#include "engine/Time.h"
#include "framework/MyPlayerPrefs.h"
#include "services/notifications/NotificationManager.h"
#include "services/notifications/NotificationServices.h"

Varnmobile::Notification DeviceLocalNotification::Build(int sec, std::string msg, bool sound, int badges) {
    Varnmobile::Notification n;
    n.Title(msg);
    n.Message(std::move(msg));
    if (sound) n.Sound(std::string(Sound));
    n.Icon(std::string(Icon));
    n.Time(engine::Time::unscaledTimeAsDouble + sec);
    n.Badge(badges);
    return n;
}

engine::Routine DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
    bool doSchedule, std::string playerprefKey, int sec, std::string msg, bool sound, int badges) {
    while (!NotificationServices::IsLocalInitialised()) co_await engine::NextFrame{};
    CancelNotification(MyPlayerPrefs::GetInt(playerprefKey, 0));
    if (!doSchedule) co_return;
    MyPlayerPrefs::SetInt(playerprefKey, LocalShedule(sec, std::move(msg), sound, badges));
}

int DeviceLocalNotification::LocalShedule(int sec, std::string msg, bool sound, int badges) {
    Varnmobile::Notification n = Build(sec, std::move(msg), sound, badges);
    NotificationServices::AddNotification(n);
    return n.Id();
}

engine::Routine DeviceLocalNotification::LocalSheduleGroup(int sec, std::string msg, bool sound, int badges) {
    while (!NotificationServices::IsLocalInitialised()) co_await engine::NextFrame{};
    Varnmobile::Notification n = Build(sec, std::move(msg), sound, badges);
    n.ChannelName(std::string(ComebackChannel));
    NotificationServices::AddNotification(n);
}

void DeviceLocalNotification::CancelNotification(int myNotificationId) {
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
