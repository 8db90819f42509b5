#pragma once
// The engine's thread pool: a few worker threads, started on first use, that run queued work in
// queue order, each item on one worker, concurrently with the main thread and each other. An
// exception escaping an item is logged and ends that item only.
//
// Work never outlives its run: each item can be asked to stop (it reads StopRequested, or waits
// with WaitFor, and returns soon after), its owner can cancel and join it through its Job, and
// CancelAndJoinAll, at the end of a run (Engine::Reset, the application's quit), asks every item
// to stop, drops the items not yet taken and waits for those running. At process exit the
// workers are asked to stop the same way and joined.
#include <chrono>
#include <functional>
#include <memory>

namespace engine {

class ThreadPool {
public:
    struct JobState;
    // An item's handle for its owner. An empty Job stands for no work.
    class Job {
    public:
        Job() = default;
        explicit Job(std::shared_ptr<JobState> state) : _state(std::move(state)) {}
        // Asks the item to stop; one not taken yet never runs.
        void Cancel() const;
        // Waits until the item has returned or was dropped. Not from inside the item itself.
        void Join() const;
        void CancelAndJoin() const {
            Cancel();
            Join();
        }
        bool Done() const;

    private:
        std::shared_ptr<JobState> _state;
    };

    // May be called from any thread.
    static Job QueueUserWorkItem(std::function<void()> work);
    static int WorkerCount();

    // Inside an item: whether it was asked to stop (false outside any item).
    static bool StopRequested();
    // Inside an item: waits `time`, less when a stop is asked; false when it was.
    static bool WaitFor(std::chrono::nanoseconds time);

    // The end of a run: cancels every item and waits for those running (except the caller's own,
    // when called from an item). Work queued afterwards runs as usual.
    static void CancelAndJoinAll();
};

}  // namespace engine
