/*
 * Local requests go straight to static methods of the Java controller, while push requests depend
 * on the dependency check that Create starts. Until that check reports 0, a remote registration is
 * only remembered in a flag and topics in two lists; OnDependencies then installs the token and
 * message listeners and replays what was remembered. From there a token reaches the stored
 * registration callback, and a message becomes an entry in remoteNotifications. The listeners hold
 * weak references, so a report that arrives after the object is gone does nothing.
 */
#include "services/notifications/NotificationsAndroid.h"

#include <cmath>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/ActionDispatcher.h"
#include "platform/javabridge/JavaBridge.h"
#include "platform/push/PushService.h"

using platform::JavaBridge;
using platform::JavaException;
using platform::JavaValue;

namespace {
// Absent text goes to Java as a default JavaValue, so it stays distinct from an empty string.
JavaValue Text(const std::optional<std::string>& text) {
    if (!text) return {};
    return *text;
}

// A Java exception is the controller's failure, logged; the game goes on.
JavaValue Call(const std::string& className, const char* method, const platform::JavaArguments& args = {}) {
    try {
        return JavaBridge::CallStaticMethod(className, method, args);
    } catch (const JavaException& e) {
        engine::Debug::LogError(std::string("NotificationsAndroid ") + method + " : " + e.what());
        // Callers look in the result for the type they expect, so a failed call reads as no answer
        // and needs no check of its own.
        return {};
    }
}

// Only notificationId is required: at() throws without it, while the other members fall back to a
// default when missing. A member that throws on reading costs the whole entry, and error then
// holds the reason.
std::optional<NotificationsAndroid::AndroidNotification> ReadAndroidNotification(const std::string& text,
                                                                                 std::string& error) {
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) {
        error = "the text is no JSON object";
        return std::nullopt;
    }
    NotificationsAndroid::AndroidNotification n;
    try {
        n.notificationId = json->at("notificationId").get<int32_t>();
        n.title = json->value("title", "");
        n.body = json->value("body", "");
        n.icon = json->value("icon", "");
        n.sound = json->value("sound", "");
        n.hasAction = json->value("hasAction", false);
        // Anything but a string, such as null or a nested object, leaves custom absent without
        // failing the entry.
        if (auto custom = json->find("custom"); custom != json->end() && custom->is_string())
            n.custom = custom->get<std::string>();
        n.notificationLaunched = json->value("notificationLaunched", false);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    return n;
}
}  // namespace

std::shared_ptr<NotificationsAndroid> NotificationsAndroid::Create() {
    // The constructor is private, which rules out make_shared. The check must start after the
    // shared_ptr owns the object: before that weak_from_this gives an empty pointer, and the
    // reports would all be dropped.
    std::shared_ptr<NotificationsAndroid> created(new NotificationsAndroid());
    created->StartDependencyCheck();
    return created;
}

void NotificationsAndroid::StartDependencyCheck() {
    ActionDispatcher::Initialize();
    std::weak_ptr<NotificationsAndroid> self = weak_from_this();
    platform::PushService::CheckAndFixDependenciesAsync([self](int status) {
        ActionDispatcher::RunOnMainThread([self, status] {
            // The lock is taken inside the main-thread action, so the object is tested when the
            // action runs, and the service's thread never holds a strong reference that could turn
            // out to be the last.
            if (auto alive = self.lock()) alive->OnDependencies(status);
        });
    });
}

void NotificationsAndroid::OnDependencies(int status) {
    if (status != 0) {
        engine::Debug::LogError("Could not resolve all Firebase dependencies: " + std::to_string(status));
        // dependenciesFetched stays false here, so later registrations and topics go on being
        // remembered rather than sent.
        return;
    }
    dependenciesFetched = true;
    std::weak_ptr<NotificationsAndroid> self = weak_from_this();
    platform::PushService::SetTokenReceived([self](std::string newToken) {
        ActionDispatcher::RunOnMainThread([self, newToken] {
            if (auto alive = self.lock()) alive->OnTokenReceived(newToken);
        });
    });
    platform::PushService::SetMessageReceived([self](platform::PushService::Message message) {
        ActionDispatcher::RunOnMainThread([self, message] {
            if (auto alive = self.lock()) alive->OnMessageReceived(message);
        });
    });
    // Both listeners are in place before registration is enabled, so the token it brings finds its
    // receiver.
    if (isOnInitRegistrationPending) platform::PushService::SetTokenRegistrationOnInitEnabled(true);
    if (delayedTopicsToSubscribe)
        for (const auto& topic : *delayedTopicsToSubscribe) platform::PushService::SubscribeAsync(topic);
    if (delayedTopicsToUnsubscribe)
        for (const auto& topic : *delayedTopicsToUnsubscribe) platform::PushService::UnsubscribeAsync(topic);
}

void NotificationsAndroid::OnTokenReceived(std::string newToken) {
    token = newToken;
    // The callback stays stored after it is called, so a later token is reported to it again.
    if (!OnRegistrationEnded) return;
    auto callback = OnRegistrationEnded;  // it may register again
    if (!newToken.empty())
        callback(NotificationUtils::NotificationRegistrationResult::SUCCESS, newToken);
    else
        callback(NotificationUtils::NotificationRegistrationResult::ERROR, std::nullopt);
}

void NotificationsAndroid::OnMessageReceived(const platform::PushService::Message& message) {
    engine::Debug::Log("[Notification] On message received");
    Varnmobile::Notification n;
    NotificationUtils::Dictionary data;
    for (const auto& [key, value] : message.data) data.push_back({key, NotificationUtils::Value::Of(value)});
    // Set even when the message carries no data, so Data() is then an empty dictionary and not an
    // absent one.
    n.Data(std::move(data));
    if (message.hasNotification) {
        n.Message(message.body);
        n.Title(message.title);
        n.Sound(message.sound);
        n.Icon(message.icon);
        // The id is the number of messages received before this one. The counter also advances for
        // messages without a notification part: after one of those, the next notification gets id
        // 1, and the first keeps the default 0.
        n.Id(_messagesReceived);
        n.NotificationOpened(message.notificationOpened
                                 ? Varnmobile::Notification::NotificationOpenStatus::OPENED
                                 : Varnmobile::Notification::NotificationOpenStatus::NOT_OPENED);
    }
    ++_messagesReceived;
    remoteNotifications.push_back(std::move(n));
}

void NotificationsAndroid::Register(RegistrationCallback callback, bool registerForRemote) {
    if (!registerForRemote) {
        // A local-only registration succeeds at once without a token and leaves a stored remote
        // callback untouched.
        if (callback) callback(NotificationUtils::NotificationRegistrationResult::SUCCESS, std::nullopt);
        return;
    }
    OnRegistrationEnded = std::move(callback);
    if (dependenciesFetched)
        platform::PushService::SetTokenRegistrationOnInitEnabled(true);
    else
        isOnInitRegistrationPending = true;
    // A token that is already known is reported at once, without waiting for the service. The copy
    // keeps the function alive while it runs, as a nested Register would replace the stored one.
    if (token && OnRegistrationEnded) {
        auto held = OnRegistrationEnded;
        held(NotificationUtils::NotificationRegistrationResult::SUCCESS, token);
    }
}

int NotificationsAndroid::DelaySeconds(const Varnmobile::Notification& notification) {
    // With the clock at 10.0, a fire time of 12.9 gives 2 and one of 10.4 gives 0.
    const double seconds = std::trunc(notification.Time() - engine::Time::unscaledTimeAsDouble);
    // Written as a negation so that a NaN time also ends here and gives 0.
    if (!(seconds > 0)) return 0;
    // The bound comes before the cast, because converting a double outside the range of int is
    // undefined.
    if (seconds > 2147483647.0) return 2147483647;
    return static_cast<int>(seconds);
}

int32_t NotificationsAndroid::ScheduleLocalNotification(Varnmobile::Notification& notification) {
    const int delay = DelaySeconds(notification);
    const int repeat = NotificationUtils::RepeatSeconds(notification.RepeatInterval());
    const auto custom = NotificationUtils::DictionaryToJson(notification.Data());
    // Badge and priority have no place in the controller's call.
    JavaValue id = Call(fullClassName, "ScheduleNotification",
                        {Text(notification.Title()), Text(notification.Message()), int32_t{delay},
                         int32_t{repeat}, Text(notification.Icon()), Text(notification.Sound()),
                         Text(notification.Ticker()), notification.Vibrate(), notification.HasAction(),
                         Text(custom), Text(notification.ChannelId()), Text(notification.ChannelName())});
    // The controller's id is written back for a later cancel. When the call fails, the
    // notification keeps and returns the id it had, 0 if none was set.
    if (auto* given = std::get_if<int32_t>(&id)) notification.Id(*given);
    return notification.Id();
}

void NotificationsAndroid::CancelLocalNotification(const Varnmobile::Notification& notification) {
    Call(fullClassName, "CancelLocalNotification", {int32_t{notification.Id()}});
}

void NotificationsAndroid::CancelLocalNotifications() {
    Call(fullClassName, "CancelLocalNotifications");
}

void NotificationsAndroid::ClearRemoteNotifications() {
    // The list is emptied even if the Java call fails. The message counter is not reset, so ids of
    // later messages go on rising.
    remoteNotifications.clear();
    Call(fullClassName, "ClearRemoteNotifications");
}

std::optional<std::string> NotificationsAndroid::GetToken() {
    return token;
}

std::vector<Varnmobile::Notification> NotificationsAndroid::GetLocalNotifications() {
    std::vector<Varnmobile::Notification> result;
    JavaValue listed = Call(fullClassName, "GetLocalNotifications");
    auto* texts = std::get_if<std::vector<std::string>>(&listed);
    // A failed call ends here too and gives an empty list.
    if (!texts) return result;
    for (const std::string& text : *texts) {
        engine::Debug::Log("Notification : " + text);
        std::string error;
        auto read = ReadAndroidNotification(text, error);
        if (!read) {
            engine::Debug::Log("[GetNotifications] Exception : " + error);
            // One unreadable entry is logged and skipped; the others are still returned.
            continue;
        }
        // The entry carries no fire time, so Time() is the moment of this reading, set by the
        // constructor, and not the scheduled time. Repeat interval, ticker, vibration and channel
        // keep their defaults as well.
        Varnmobile::Notification n;
        n.Id(read->notificationId);
        n.Title(read->title);
        n.Message(read->body);
        n.Sound(read->sound);
        n.Icon(read->icon);
        n.HasAction(read->hasAction);
        n.NotificationOpened(read->notificationLaunched
                                 ? Varnmobile::Notification::NotificationOpenStatus::OPENED
                                 : Varnmobile::Notification::NotificationOpenStatus::NOT_OPENED);
        n.Data(NotificationUtils::JSONtoDictionary(read->custom));
        result.push_back(std::move(n));
    }
    return result;
}

void NotificationsAndroid::SubscribeToTopic(std::string topic) {
    if (dependenciesFetched) {
        platform::PushService::SubscribeAsync(std::move(topic));
        return;
    }
    if (!delayedTopicsToSubscribe) delayedTopicsToSubscribe.emplace();
    // Topics wait in call order, duplicates included, until OnDependencies sends them.
    delayedTopicsToSubscribe->push_back(std::move(topic));
}

void NotificationsAndroid::UnsubscribeToTopic(std::string topic) {
    if (dependenciesFetched) {
        platform::PushService::UnsubscribeAsync(std::move(topic));
        return;
    }
    if (!delayedTopicsToUnsubscribe) delayedTopicsToUnsubscribe.emplace();
    delayedTopicsToUnsubscribe->push_back(std::move(topic));
}
