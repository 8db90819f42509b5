/*
 * Keeps the state of one notification behind getters and setters that share a name and do no
 * checking. The type travels both ways: callers fill one in for scheduling, which writes the
 * controller's id back into it, and the listing and push code return others built from what they
 * received. Optional fields keep "not given" apart from an empty text.
 */
#pragma once
// One device notification of the notification package (apart from the in-game badge entry
// `Notification`). Its fire time is on the engine's clock (unscaled seconds), so a delay is
// exact wherever time is stepped by hand.
#include <optional>
#include <string>

#include "services/notifications/NotificationUtils.h"

namespace Varnmobile {

class Notification {
public:
    // UNKNOWN stays until a reader of listed or pushed notifications sets the status; a push
    // message with data only keeps it.
    enum class NotificationOpenStatus { UNKNOWN, NOT_OPENED, OPENED };

    Notification();

    // CancelLocalNotification identifies the notification by this number, so it must be the one
    // that scheduling stored.
    int32_t _id = 0;
    std::optional<std::string> _title;
    std::optional<std::string> _message;
    bool _hasAction = true;
    // A point on the clock and not a delay: to fire in 30 seconds, set the current clock value
    // plus 30. The constructor replaces this 0 with the current time.
    double _time = 0;
    NotificationUtils::CalendarUnit _repeatInterval = NotificationUtils::CalendarUnit::NONE;
    std::optional<std::string> _icon;
    std::optional<std::string> _sound;
    bool _vibrate = false;
    std::optional<std::string> _ticker;
    int32_t _badge = 0;
    NotificationUtils::NotificationPriority _priority =
        NotificationUtils::NotificationPriority::NOTIFICATION_PRIORITY_DEFAULT;
    NotificationOpenStatus _notificationOpened = NotificationOpenStatus::UNKNOWN;
    // Travels to the controller as JSON text and is parsed back when notifications are listed.
    std::optional<NotificationUtils::Dictionary> _data;
    std::optional<std::string> _channelId;
    std::optional<std::string> _channelName;

    int32_t Id() const { return _id; }
    void Id(int32_t v) { _id = v; }
    // The text getters return references into this object, which must outlive them.
    const std::optional<std::string>& Title() const { return _title; }
    // Takes its argument by value, so a caller can move a string in, or pass std::nullopt to clear
    // the field.
    void Title(std::optional<std::string> v) { _title = std::move(v); }
    const std::optional<std::string>& Message() const { return _message; }
    void Message(std::optional<std::string> v) { _message = std::move(v); }
    bool HasAction() const { return _hasAction; }
    void HasAction(bool v) { _hasAction = v; }
    double Time() const { return _time; }
    void Time(double v) { _time = v; }
    NotificationUtils::CalendarUnit RepeatInterval() const { return _repeatInterval; }
    void RepeatInterval(NotificationUtils::CalendarUnit v) { _repeatInterval = v; }
    const std::optional<std::string>& Icon() const { return _icon; }
    void Icon(std::optional<std::string> v) { _icon = std::move(v); }
    const std::optional<std::string>& Sound() const { return _sound; }
    void Sound(std::optional<std::string> v) { _sound = std::move(v); }
    bool Vibrate() const { return _vibrate; }
    void Vibrate(bool v) { _vibrate = v; }
    const std::optional<std::string>& Ticker() const { return _ticker; }
    void Ticker(std::optional<std::string> v) { _ticker = std::move(v); }
    int32_t Badge() const { return _badge; }
    void Badge(int32_t v) { _badge = v; }
    NotificationUtils::NotificationPriority Priority() const { return _priority; }
    void Priority(NotificationUtils::NotificationPriority v) { _priority = v; }
    NotificationOpenStatus NotificationOpened() const { return _notificationOpened; }
    void NotificationOpened(NotificationOpenStatus v) { _notificationOpened = v; }
    const std::optional<NotificationUtils::Dictionary>& Data() const { return _data; }
    void Data(std::optional<NotificationUtils::Dictionary> v) { _data = std::move(v); }
    const std::optional<std::string>& ChannelId() const { return _channelId; }
    void ChannelId(std::optional<std::string> v) { _channelId = std::move(v); }
    const std::optional<std::string>& ChannelName() const { return _channelName; }
    void ChannelName(std::optional<std::string> v) { _channelName = std::move(v); }
};

}  // namespace Varnmobile
