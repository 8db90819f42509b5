#pragma once
// Stand-in for the install-attribution SDK. It keeps no state that matters beyond whether it
// was started: every call is recorded in order, and each sent event is also handed to the
// listener (the play command prints them). Events sent while stopped or never started are
// recorded all the same, flagged, as the real service decides what it keeps.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class AttributionSdk {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;  // in the order given

    struct Call {
        enum class Kind { SetIsDebug, InitSdk, StartSdk, StopSdk, SendEvent };
        Kind kind = Kind::SendEvent;
        bool flag = false;  // SetIsDebug's and StopSdk's argument
        std::string devKey;
        std::string appId;
        std::string eventName;
        Values values;
        bool whileStarted = false;  // of an event: the SDK was started and not stopped since
        friend bool operator==(const Call&, const Call&) = default;
    };

    static void setIsDebug(bool debug);
    static void initSDK(std::string devKey, std::string appId);
    static void startSDK();
    static void stopSDK(bool stop);
    static void sendEvent(std::string eventName, Values eventValues);

    static bool IsStarted();
    static const std::vector<Call>& Calls();
    // Only the sent events, in order.
    static std::vector<Call> Events();
    // Told of every sent event, after it was recorded.
    static void SetListener(std::function<void(const Call&)> listener);
    // "name {key: "text", ...}".
    static std::string Describe(const Call& event);
    static void ResetForTests();
};

}  // namespace platform
