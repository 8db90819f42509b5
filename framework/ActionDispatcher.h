#pragma once
// Moves work off the main thread and back. RunAsync runs an action on the engine's thread pool;
// RunOnMainThread, callable from any thread, queues an action that the dispatcher's per-frame
// callback runs on the main thread, in the order queued, on the frame after it was queued at
// the earliest. The one lock guards the backlog, the exchange of the two lists and the queued
// flag, and is never held while an action runs.
#include <any>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/ThreadPool.h"
#include "framework/KorvMono.h"

class ActionDispatcher : public KorvMono {
public:
    using Action = std::function<void()>;

    static engine::Ref<ActionDispatcher> _instance;

    // Makes the dispatcher object "ActionDispatcher", kept across scene loads, when none exists.
    // Off the main thread it does nothing: queued work then waits until the main thread makes it.
    static void Initialize();
    // The job lets its owner cancel and join the work when the owner ends; the run's end
    // (Engine::Reset, the application's quit) cancels and joins every one.
    static engine::ThreadPool::Job RunAsync(Action action);
    static engine::ThreadPool::Job RunAsync(std::function<void(std::any)> action, std::any state);
    static void RunOnMainThread(Action action);
    // Tests: back to a fresh process's state.
    static void ResetForTests();

protected:
    void Update() override;

private:
    static std::atomic<bool> _queued;
    static std::vector<Action> _backlog;
    static std::vector<Action> _actions;
    static std::mutex _backlogLock;
};
