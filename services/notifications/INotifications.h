/*
 * Abstract interface through which NotificationManager reaches the platform: registration answers
 * through a callback, the other operations return directly.
 */
#pragma once
// The platform side of the notification package.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/notifications/NotificationUtils.h"
#include "services/notifications/VarnmobileNotification.h"

class INotifications {
public:
    using RegistrationCallback =
        std::function<void(NotificationUtils::NotificationRegistrationResult, std::optional<std::string>)>;

    virtual ~INotifications() = default;
    // The callback gets a result and an optional token; NotificationServices uses the token only
    // on SUCCESS.
    virtual void Register(RegistrationCallback callback, bool registerForRemote) = 0;
    // The controller's id of the notification scheduled, 0 when it gave none.
    virtual int32_t ScheduleLocalNotification(Varnmobile::Notification& notification) = 0;
    virtual void CancelLocalNotification(const Varnmobile::Notification& notification) = 0;
    virtual void CancelLocalNotifications() = 0;
    virtual void ClearRemoteNotifications() = 0;
    // NotificationServices treats none and an empty string alike, as not registered yet.
    virtual std::optional<std::string> GetToken() = 0;
    virtual std::vector<Varnmobile::Notification> GetLocalNotifications() = 0;
};
