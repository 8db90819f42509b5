/*
 * Keeps the badge list and raises the event once a change is complete, so a listener that reads
 * the handler sees the new state. The list comes into being with the first add and stays, possibly
 * empty, after that.
 */
#include "framework/NotificationsHandler.h"

#include <algorithm>

void NotificationsHandler::AddNotification(std::shared_ptr<Notification> notification) {
    if (!notification) return;
    if (!_notificationsList) _notificationsList.emplace();
    _notificationsList->push_back(std::move(notification));
    OnNotificationUpdateStatus.Invoke(this);
}

void NotificationsHandler::RemoveNotification(const std::string& name) {
    if (!_notificationsList) return;
    auto& list = *_notificationsList;
    // Needs no null check on entries, because AddNotification refuses absent ones.
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n->Name() == name; });
    if (found == list.end()) return;
    list.erase(found);
    OnNotificationUpdateStatus.Invoke(this);
}

void NotificationsHandler::ClearNotifications() {
    // Empties the list but keeps it, so GetNotifications then returns an empty list, not null.
    if (_notificationsList) _notificationsList->clear();
    OnNotificationUpdateStatus.Invoke(this);
}

int NotificationsHandler::GetNotificationsCount() const {
    return _notificationsList ? static_cast<int>(_notificationsList->size()) : 0;
}

std::shared_ptr<Notification> NotificationsHandler::GetNotification(const std::string& name) const {
    if (!_notificationsList) return nullptr;
    for (const auto& n : *_notificationsList)
        if (n->Name() == name) return n;
    return nullptr;
}

std::string NotificationsHandler::ToString() const {
    std::string out;
    if (_notificationsList)
        for (const auto& n : *_notificationsList) out += n->Name() + " ";
    return out;
}
