#include "services/notifications/DeviceLocalNotification.h"

#include <algorithm>

#include "framework/MyPlayerPrefs.h"

bool DeviceLocalNotification::initialized = true;
std::vector<DeviceLocalNotification::Scheduled> DeviceLocalNotification::scheduled;
std::vector<int> DeviceLocalNotification::cancelled;
int DeviceLocalNotification::_nextId = 1;

int DeviceLocalNotification::Schedule(int sec, const std::string& msg, bool sound, int badges,
                                      std::string channel) {
    Scheduled entry{_nextId++, msg, msg, sound ? Sound : "", Icon, badges, sec, std::move(channel)};
    scheduled.push_back(entry);
    return entry.id;
}

void DeviceLocalNotification::Cancel(int id) {
    cancelled.push_back(id);
    std::erase_if(scheduled, [id](const Scheduled& s) { return s.id == id; });
}

engine::Routine DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
    bool doSchedule, std::string playerprefKey, int sec, std::string msg, bool sound, int badges) {
    while (!initialized) co_await engine::NextFrame{};
    Cancel(MyPlayerPrefs::GetInt(playerprefKey, 0));
    if (!doSchedule) co_return;
    MyPlayerPrefs::SetInt(playerprefKey, Schedule(sec, msg, sound, badges, ""));
}

engine::Routine DeviceLocalNotification::LocalSheduleGroup(int sec, std::string msg, bool sound, int badges) {
    while (!initialized) co_await engine::NextFrame{};
    Schedule(sec, msg, sound, badges, ComebackChannel);
}

void DeviceLocalNotification::ResetForTests() {
    initialized = true;
    scheduled.clear();
    cancelled.clear();
    _nextId = 1;
}
