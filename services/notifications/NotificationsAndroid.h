#pragma once
// The notification package on Android: local notifications through the publisher's Java
// controller, push through the messaging service. The service reports on its own threads; each
// report is handed to the main thread before anything here is read or written.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/push/PushService.h"
#include "services/notifications/INotifications.h"

class NotificationsAndroid : public INotifications,
                             public std::enable_shared_from_this<NotificationsAndroid> {
public:
    // The JSON object the controller lists for each scheduled notification.
    struct AndroidNotification {
        int32_t notificationId = 0;
        std::string title, body, icon, sound;
        bool hasAction = false;
        std::optional<std::string> custom;
        bool notificationLaunched = false;
    };

    // Starts the messaging service's dependency check; call once, through Create.
    static std::shared_ptr<NotificationsAndroid> Create();

    RegistrationCallback OnRegistrationEnded;
    std::optional<std::string> token;
    std::vector<Varnmobile::Notification> remoteNotifications;
    bool dependenciesFetched = false;
    bool isOnInitRegistrationPending = false;
    std::optional<std::vector<std::string>> delayedTopicsToSubscribe;
    std::optional<std::vector<std::string>> delayedTopicsToUnsubscribe;
    const std::string fullClassName = "com.varnok.mobile.NotificationController";

    void Register(RegistrationCallback callback, bool registerForRemote) override;
    int32_t ScheduleLocalNotification(Varnmobile::Notification& notification) override;
    void CancelLocalNotification(const Varnmobile::Notification& notification) override;
    void CancelLocalNotifications() override;
    void ClearRemoteNotifications() override;
    std::optional<std::string> GetToken() override;
    std::vector<Varnmobile::Notification> GetLocalNotifications() override;
    void SubscribeToTopic(std::string topic);
    void UnsubscribeToTopic(std::string topic);

    // Whole seconds from now to the fire time, truncated; 0 when due or past.
    static int DelaySeconds(const Varnmobile::Notification& notification);

private:
    NotificationsAndroid() = default;
    void StartDependencyCheck();
    void OnDependencies(int status);
    void OnTokenReceived(std::string newToken);
    void OnMessageReceived(const platform::PushService::Message& message);

    int _messagesReceived = 0;
};
