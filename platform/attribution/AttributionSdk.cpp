/*
 * Appends each SDK call to one ordered log and keeps a single started flag, which is stamped on
 * every sent event. startSDK sets the flag and stopSDK(true) clears it, while setIsDebug and
 * initSDK leave it alone. A sent event goes to the listener once it is in the log. The state has
 * no lock, so callers must stay on one thread.
 */
#include "platform/attribution/AttributionSdk.h"

#include "engine/RunReset.h"

namespace platform {

namespace {
struct State {
    bool started = false;
    std::vector<AttributionSdk::Call> calls;
    std::function<void(const AttributionSdk::Call&)> listener;
};
State& S() {
    static State state;
    return state;
}
using Kind = AttributionSdk::Call::Kind;
AttributionSdk::Call Make(Kind kind, bool flag = false) {
    AttributionSdk::Call call;
    call.kind = kind;
    call.flag = flag;
    return call;
}
}  // namespace

void AttributionSdk::setIsDebug(bool debug) {
    S().calls.push_back(Make(Kind::SetIsDebug, debug));
}

void AttributionSdk::initSDK(std::string devKey, std::string appId) {
    Call call = Make(Kind::InitSdk);
    call.devKey = std::move(devKey);
    call.appId = std::move(appId);
    S().calls.push_back(std::move(call));
}

void AttributionSdk::startSDK() {
    S().started = true;
    S().calls.push_back(Make(Kind::StartSdk));
}

void AttributionSdk::stopSDK(bool stop) {
    // A false argument is logged but does not start the SDK again: startSDK, stopSDK(true),
    // stopSDK(false) leaves IsStarted false.
    if (stop) S().started = false;
    S().calls.push_back(Make(Kind::StopSdk, stop));
}

void AttributionSdk::sendEvent(std::string eventName, Values eventValues) {
    Call call = Make(Kind::SendEvent);
    call.eventName = std::move(eventName);
    call.values = std::move(eventValues);
    call.whileStarted = S().started;
    // Copied, not moved, because the listener is given the local call next. A reference into the
    // vector could dangle if the listener sent another event and the vector grew.
    S().calls.push_back(call);
    if (S().listener) S().listener(call);
}

bool AttributionSdk::IsStarted() {
    return S().started;
}
const std::vector<AttributionSdk::Call>& AttributionSdk::Calls() {
    return S().calls;
}

std::vector<AttributionSdk::Call> AttributionSdk::Events() {
    std::vector<Call> events;
    for (const auto& call : S().calls)
        if (call.kind == Kind::SendEvent) events.push_back(call);
    return events;
}

void AttributionSdk::SetListener(std::function<void(const Call&)> listener) {
    S().listener = std::move(listener);
}

std::string AttributionSdk::Describe(const Call& event) {
    std::string text = event.eventName + " {";
    for (size_t i = 0; i < event.values.size(); ++i) {
        // The separator precedes each pair but the first, so an event without values reads "name
        // {}".
        if (i) text += ", ";
        text += event.values[i].first + ": \"" + event.values[i].second + "\"";
    }
    return text + "}";
}

void AttributionSdk::ResetForTests() {
    S() = State{};
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::AttributionSdk", engine::ResetStage::Platform,
                                &platform::AttributionSdk::ResetForTests);
}  // namespace
