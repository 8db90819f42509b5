/*
 * Records logged events and runs scripted dependency checks on worker threads, all on one state
 * guarded by one mutex. A check takes the status and delay in force when it is started, waits out
 * the delay and any hold, calls back on its worker and then counts itself as finished. One
 * condition variable signals both the release of a hold and the end of a check, so a waiter has to
 * test its own condition. The listener and the check callbacks run with the mutex free, so they
 * can log events without deadlock.
 */
#include "platform/analytics/AnalyticsSdk.h"

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/RunReset.h"

namespace platform {

namespace {
using Status = AnalyticsSdk::DependencyStatus;

// Everything below is shared with the check's worker threads, under `lock`.
struct State {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<AnalyticsSdk::Event> events;
    std::function<void(const AnalyticsSdk::Event&)> listener;
    Status status = Status::Available;
    int delayMs = 0;
    bool held = false;
    int started = 0;
    int running = 0;
    std::vector<std::thread> workers;

    // Destroying a std::thread that is still joinable ends the program, so the workers are joined
    // before the members go.
    ~State() { JoinAll(); }
    void JoinAll() {
        std::vector<std::thread> joining;
        {
            std::lock_guard guard(lock);
            held = false;
            // The threads are moved out under the lock and joined outside it: a worker needs the
            // lock to finish, so joining while holding it would deadlock.
            joining.swap(workers);
        }
        changed.notify_all();
        for (auto& worker : joining) worker.join();
    }
};
State& S() {
    static State state;
    return state;
}

void Check(Status status, int delayMs, AnalyticsSdk::DependencyCallback onDone) {
    auto& s = S();
    {
        std::unique_lock guard(s.lock);
        // A real check takes a while; a held one waits for its release as well.
        if (delayMs > 0) s.changed.wait_for(guard, std::chrono::milliseconds(delayMs), [] { return false; });
        // The hold is read after the delay, so one set while the delay runs still stops this
        // check.
        s.changed.wait(guard, [&] { return !s.held; });
    }
    if (onDone) onDone(status);
    {
        // Lowered after the callback has returned, so a thread leaving WaitForDependencyChecks can
        // rely on what the callback did.
        std::lock_guard guard(s.lock);
        --s.running;
    }
    s.changed.notify_all();
}
}  // namespace

const char* AnalyticsSdk::Name(DependencyStatus status) {
    switch (status) {
        case Status::Available:
            return "Available";
        case Status::UnavailableDisabled:
            return "UnavailableDisabled";
        case Status::UnavailableMissing:
            return "UnavailableMissing";
        case Status::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case Status::UnavailableOther:
            return "UnavailableOther";
    }
    return "";
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    auto& s = S();
    std::lock_guard guard(s.lock);
    ++s.started;
    // Raised here and not on the worker, so a wait begun right after this call already sees the
    // check as running.
    ++s.running;
    s.workers.emplace_back(Check, s.status, s.delayMs, std::move(onDone));
}

namespace {
void Record(AnalyticsSdk::Event event) {
    std::function<void(const AnalyticsSdk::Event&)> listener;
    {
        std::lock_guard guard(S().lock);
        listener = S().listener;
        if (!listener) {
            S().events.push_back(std::move(event));
            return;
        }
        // Copied, unlike the move above, because the listener still needs the event once the lock
        // is released.
        S().events.push_back(event);
    }
    listener(event);  // outside the lock: it may log, and logging may ask the SDK again
}
}  // namespace

void AnalyticsSdk::LogEvent(std::string name) {
    Event event;
    event.name = std::move(name);
    Record(std::move(event));
}

void AnalyticsSdk::LogEvent(std::string name, std::vector<Parameter> parameters) {
    Record(Event{std::move(name), std::move(parameters), true});
}

std::vector<AnalyticsSdk::Event> AnalyticsSdk::Events() {
    std::lock_guard guard(S().lock);
    return S().events;
}

int AnalyticsSdk::DependencyChecks() {
    std::lock_guard guard(S().lock);
    return S().started;
}

void AnalyticsSdk::SetListener(std::function<void(const Event&)> listener) {
    std::lock_guard guard(S().lock);
    S().listener = std::move(listener);
}

std::string AnalyticsSdk::Describe(const Event& event) {
    std::string text = event.name + " {";
    for (size_t i = 0; i < event.parameters.size(); ++i) {
        const auto& p = event.parameters[i];
        if (i) text += ", ";
        text += p.name + ": ";
        if (const auto* t = std::get_if<std::string>(&p.value)) {
            text += "\"" + *t + "\"";
        } else if (const auto* n = std::get_if<int64_t>(&p.value)) {
            text += std::to_string(*n);
        } else {
            char buffer[32];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double, so 3.49 gives "3.49". It adds no terminator, hence the append up to
            // written.ptr.
            auto written = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(p.value));
            text.append(buffer, written.ptr);
        }
    }
    return text + "}";
}

void AnalyticsSdk::ScriptDependencyCheck(DependencyStatus status, int delayMs) {
    std::lock_guard guard(S().lock);
    S().status = status;
    S().delayMs = delayMs;
}

void AnalyticsSdk::HoldDependencyCheck() {
    std::lock_guard guard(S().lock);
    S().held = true;
}

void AnalyticsSdk::ReleaseDependencyCheck() {
    {
        std::lock_guard guard(S().lock);
        S().held = false;
    }
    S().changed.notify_all();
}

void AnalyticsSdk::WaitForDependencyChecks() {
    auto& s = S();
    std::unique_lock guard(s.lock);
    s.changed.wait(guard, [&] { return s.running == 0; });
}

void AnalyticsSdk::ResetForTests() {
    auto& s = S();
    // Comes before the lock, which JoinAll takes itself and which is not recursive. Once it
    // returns, no joined check can still add events to the list cleared below.
    s.JoinAll();
    std::lock_guard guard(s.lock);
    s.events.clear();
    s.listener = nullptr;
    s.status = Status::Available;
    s.delayMs = 0;
    s.held = false;
    s.started = 0;
    s.running = 0;
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::AnalyticsSdk", engine::ResetStage::Platform,
                                &platform::AnalyticsSdk::ResetForTests);
}  // namespace
