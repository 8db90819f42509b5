/*
 * Keeps the push service's state in memory: each call changes one shared State under its lock, and
 * whatever is owed to a handler goes through Report to a new thread. The handler is copied into
 * that thread and runs without the lock, so it can call the setters itself. WaitForReports watches
 * the count of running reports, while the threads are joined only by a reset or by State's
 * destructor.
 */
#include "platform/push/PushService.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/Device.h"
#include "engine/RunReset.h"

namespace platform {

namespace {
// Everything below is shared with the report threads, under `lock`.
struct State {
    std::mutex lock;
    std::condition_variable changed;
    int status = 0;
    int delayMs = 0;
    std::optional<std::string> deviceToken;  // none: the default one
    bool onInit = false;
    bool delivered = false;  // the token on init went out
    PushService::TokenHandler tokenHandler;
    PushService::MessageHandler messageHandler;
    std::vector<std::string> calls;
    int checks = 0;
    int running = 0;
    std::vector<std::thread> workers;

    ~State() { JoinAll(); }
    // Swaps the threads out under the lock but joins them without it, since each worker needs the
    // lock for its last step and would otherwise never finish. Not to be called from a handler,
    // which would then wait for its own thread.
    void JoinAll() {
        std::vector<std::thread> joining;
        {
            std::lock_guard guard(lock);
            joining.swap(workers);
        }
        for (auto& worker : joining) worker.join();
    }
};
State& S() {
    static State state;
    return state;
}

// Runs `report` on a thread of its own; call with the lock held.
void Report(std::function<void()> report, int delayMs = 0) {
    State& s = S();
    // Counted before the thread starts, so a wait that begins right after the call already sees
    // this report.
    ++s.running;
    s.workers.emplace_back([report = std::move(report), delayMs] {
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        report();
        {
            std::lock_guard guard(S().lock);
            --S().running;
        }
        S().changed.notify_all();
    });
}

std::string DeviceToken(const State& s) {
    if (s.deviceToken) return *s.deviceToken;
    // With the identifier "0123456789abcdef0123" this gives "push-0123456789abcdef"; a shorter
    // identifier is used whole.
    return "push-" + engine::Device::DeviceUniqueIdentifier().substr(0, 16);
}

// The token on init goes out once both the switch and a handler are there.
void DeliverOnInit(State& s) {
    if (!s.onInit || !s.tokenHandler || s.delivered) return;
    std::string token = DeviceToken(s);
    // An empty token leaves `delivered` unset, so a later call of either setter can still deliver
    // once a token is there.
    if (token.empty()) return;
    s.delivered = true;
    Report([handler = s.tokenHandler, token] { handler(token); });
}
}  // namespace

void PushService::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    State& s = S();
    std::lock_guard guard(s.lock);
    ++s.checks;
    // Status and delay are taken now; scripting another answer later does not alter a check
    // already under way.
    Report(
        [onDone = std::move(onDone), status = s.status] {
            if (onDone) onDone(status);
        },
        s.delayMs);
}

void PushService::SetTokenReceived(TokenHandler handler) {
    State& s = S();
    std::string token = DeviceToken(s);  // outside the lock: the device facts lock their own
    std::lock_guard guard(s.lock);
    // Fills in the default only while no token is set. A token set to empty counts as set and
    // stays, and DeliverOnInit then finds a stored token and need not ask the device under the
    // lock.
    if (!s.deviceToken) s.deviceToken = token;
    s.tokenHandler = std::move(handler);
    DeliverOnInit(s);
}

void PushService::SetMessageReceived(MessageHandler handler) {
    std::lock_guard guard(S().lock);
    S().messageHandler = std::move(handler);
}

void PushService::SetTokenRegistrationOnInitEnabled(bool enabled) {
    State& s = S();
    std::string token = DeviceToken(s);
    std::lock_guard guard(s.lock);
    if (!s.deviceToken) s.deviceToken = token;
    s.calls.push_back(std::string("TokenRegistrationOnInitEnabled ") + (enabled ? "True" : "False"));
    s.onInit = enabled;
    DeliverOnInit(s);
}

void PushService::SubscribeAsync(std::string topic) {
    std::lock_guard guard(S().lock);
    S().calls.push_back("Subscribe " + topic);
}

void PushService::UnsubscribeAsync(std::string topic) {
    std::lock_guard guard(S().lock);
    S().calls.push_back("Unsubscribe " + topic);
}

void PushService::ScriptDependencyCheck(int status, int delayMs) {
    std::lock_guard guard(S().lock);
    S().status = status;
    S().delayMs = delayMs;
}

void PushService::SetDeviceToken(std::string token) {
    std::lock_guard guard(S().lock);
    S().deviceToken = std::move(token);
}

void PushService::RefreshToken(std::string token) {
    State& s = S();
    std::lock_guard guard(s.lock);
    s.deviceToken = token;
    // Without a handler the token is just stored, and can still go out as the token on init.
    if (s.tokenHandler) Report([handler = s.tokenHandler, token] { handler(token); });
}

void PushService::ReceiveMessage(Message message) {
    State& s = S();
    std::lock_guard guard(s.lock);
    if (s.messageHandler) Report([handler = s.messageHandler, message] { handler(message); });
}

void PushService::WaitForReports() {
    State& s = S();
    std::unique_lock guard(s.lock);
    // Waiting releases the lock, which the workers need to lower the count. A handler must not
    // wait here: its own report is still counted.
    s.changed.wait(guard, [&] { return s.running == 0; });
}

std::vector<std::string> PushService::Calls() {
    std::lock_guard guard(S().lock);
    return S().calls;
}

int PushService::DependencyChecks() {
    std::lock_guard guard(S().lock);
    return S().checks;
}

void PushService::ResetForTests() {
    State& s = S();
    // Joined before the lock is taken, so no old report can touch the fields cleared below.
    s.JoinAll();
    std::lock_guard guard(s.lock);
    s.status = 0;
    s.delayMs = 0;
    s.deviceToken.reset();
    s.onInit = false;
    s.delivered = false;
    s.tokenHandler = nullptr;
    s.messageHandler = nullptr;
    s.calls.clear();
    s.checks = 0;
    s.running = 0;
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::PushService", engine::ResetStage::Platform,
                                &platform::PushService::ResetForTests);
}  // namespace
