#pragma once
// The notification package's facade: one instance, made on first use, over the platform's
// implementation. Every operation but GetToken writes "NotificationInterfaceManager : <name>".
#include <memory>

#include "services/notifications/INotifications.h"

class NotificationManager {
public:
    static NotificationManager& Instance();

    void Register(INotifications::RegistrationCallback callback, bool registerForRemote);
    int32_t ScheduleLocalNotification(Varnmobile::Notification& notification);
    void CancelLocalNotification(const Varnmobile::Notification& notification);
    void CancelLocalNotifications();
    void ClearRemoteNotifications();
    std::optional<std::string> GetToken();
    std::vector<Varnmobile::Notification> GetLocalNotifications();

    // The implementation (NotificationsAndroid).
    INotifications& Platform() { return *_platform; }

    // Tests: the next use makes a fresh instance.
    static void ResetForTests();

private:
    NotificationManager();
    std::shared_ptr<INotifications> _platform;
};
