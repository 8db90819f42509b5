#pragma once
// Stand-in for the product-analytics SDK. Events are logged by name, alone or with an ordered
// array of parameters of three kinds (text, 64-bit integer, double), and recorded in order.
// Its dependency check runs on a worker thread of its own and calls back there, after a
// scripted delay, with a scripted status (Available unless told otherwise). Tests can hold the
// check until they release it and wait until it has called back: no sleeping needed.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class AnalyticsSdk {
public:
    enum class DependencyStatus {
        Available = 0,
        UnavailableDisabled = 1,
        UnavailableMissing = 2,
        UnavailableUpdateRequired = 3,
        UnavailableOther = 4
    };
    static const char* Name(DependencyStatus status);

    struct Parameter {
        std::string name;
        std::variant<std::string, int64_t, double> value;
        friend bool operator==(const Parameter&, const Parameter&) = default;
    };
    struct Event {
        std::string name;
        std::vector<Parameter> parameters;
        bool withParameters = false;  // logged through the parameter form, even with none
        friend bool operator==(const Event&, const Event&) = default;
    };
    using DependencyCallback = std::function<void(DependencyStatus)>;

    // The callback runs on the SDK's worker thread, never inside this call.
    static void CheckAndFixDependenciesAsync(DependencyCallback onDone);
    static void LogEvent(std::string name);
    static void LogEvent(std::string name, std::vector<Parameter> parameters);

    static std::vector<Event> Events();
    static int DependencyChecks();  // started so far
    // Told of every event on the logging thread, after it was recorded.
    static void SetListener(std::function<void(const Event&)> listener);
    // "name {key: "text", count: 2, amount: 3.49}".
    static std::string Describe(const Event& event);

    // The status and real-time delay (milliseconds) of the checks started from now on.
    static void ScriptDependencyCheck(DependencyStatus status, int delayMs = 0);
    // Held checks wait on their worker until released.
    static void HoldDependencyCheck();
    static void ReleaseDependencyCheck();
    // Blocks until every started check has called back (releasing none: release first).
    static void WaitForDependencyChecks();
    // Releases and joins any check still running, then forgets everything.
    static void ResetForTests();
};

}  // namespace platform
