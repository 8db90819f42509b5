#pragma once
// The badge entries of one model object, in the order added (a name may occur several times),
// and the event that badge widgets follow. Owned by its model object; nothing is stored.
// Main thread only. Subscribers unsubscribe when they go, or bind through a Ref or weak pointer.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "framework/Notification.h"

class NotificationsHandler {
public:
    using NotificationList = std::vector<std::shared_ptr<Notification>>;

    // Raised with this handler after each change (add, remove of an entry, every clear).
    engine::Event<NotificationsHandler*> OnNotificationUpdateStatus;

    // Appends the entry; an absent entry adds nothing.
    void AddNotification(std::shared_ptr<Notification> notification);
    // Removes the first entry of exactly that name; the event only when one was removed.
    void RemoveNotification(const std::string& name);
    void ClearNotifications();

    // The list itself; null before the first add.
    const NotificationList* GetNotifications() const {
        return _notificationsList ? &*_notificationsList : nullptr;
    }
    int GetNotificationsCount() const;
    // The first entry of that name, or null.
    std::shared_ptr<Notification> GetNotification(const std::string& name) const;
    // Every name followed by one blank, in order.
    std::string ToString() const;

private:
    std::optional<NotificationList> _notificationsList;
};
