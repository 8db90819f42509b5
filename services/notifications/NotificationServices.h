#pragma once
// Push registration and the gate of local notifications: one component, kept across scene
// loads (a later one destroys itself). Once the push service is available and the session is
// connected it registers the push token with the publisher's back end; a successful token opens
// the local gate, and the back end's 2xx answer sets the remote flag.
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "services/notifications/NotificationUtils.h"
#include "services/notifications/VarnmobileNotification.h"

class NotificationServices : public KorvMono {
public:
    static engine::Ref<NotificationServices> _instance;

    bool isLocalInitialised = false;
    bool isRemoteInitialised = false;
    std::optional<std::string> _token;

    static std::optional<std::string> Token();
    static bool IsRemoteInitialised();
    static bool IsLocalInitialised();
    // This run has cancelled the reminders every earlier run left on the device.
    static bool EarlierRemindersCancelled();
    // Schedules the notification when local notifications are ready, else drops it with an
    // error; the controller's id of the notification scheduled, 0 when dropped.
    static int32_t AddNotification(Varnmobile::Notification& notification);

    static void ResetForTests();

protected:
    void Start() override;

private:
    static void OnDependencies(int status);
    engine::Routine SetUpRoutine();
    static void OnRegistrationEnded(NotificationUtils::NotificationRegistrationResult result,
                                    std::optional<std::string> token);
    static void OnRegistrationAnswer(const std::string& text, bool succeeded);

    // Reminders of earlier runs are cancelled once; a later token of this run keeps this run's.
    bool _earlierRemindersCancelled = false;
};
