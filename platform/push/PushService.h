#pragma once
// Stand-in for the push messaging service. Its dependency check, token deliveries and received
// messages are each reported on a worker thread of their own, never inside the call that
// caused them. Tests script the check (status, real-time delay), the device's token, refreshes
// and messages, and wait until every report was made: no sleeping needed.
// Once token registration on init is switched on and a token handler is set, the device's token
// is delivered (by default one derived from the device identifier, the same in every run).
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class PushService {
public:
    struct Message {
        std::map<std::string, std::string> data;
        bool hasNotification = false;
        std::string title, body, sound, icon;
        bool notificationOpened = false;
    };
    using DependencyCallback = std::function<void(int status)>;  // 0: available
    using TokenHandler = std::function<void(std::string token)>;
    using MessageHandler = std::function<void(Message message)>;

    static void CheckAndFixDependenciesAsync(DependencyCallback onDone);
    static void SetTokenReceived(TokenHandler handler);
    static void SetMessageReceived(MessageHandler handler);
    static void SetTokenRegistrationOnInitEnabled(bool enabled);
    static void SubscribeAsync(std::string topic);
    static void UnsubscribeAsync(std::string topic);

    // Scripting.
    static void ScriptDependencyCheck(int status, int delayMs = 0);
    // The token the device is given; empty: none is ever delivered.
    static void SetDeviceToken(std::string token);
    // A new token, delivered to the handler at once (and kept as the device's).
    static void RefreshToken(std::string token);
    static void ReceiveMessage(Message message);
    // Blocks until every report started has been made.
    static void WaitForReports();
    // "TokenRegistrationOnInitEnabled True", "Subscribe <topic>", "Unsubscribe <topic>".
    static std::vector<std::string> Calls();
    static int DependencyChecks();
    static void ResetForTests();
};

}  // namespace platform
