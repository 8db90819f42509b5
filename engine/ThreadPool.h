#pragma once
// The engine's thread pool: a few worker threads, started on first use, that run queued work in
// queue order, each item on one worker, concurrently with the main thread and each other. An
// exception escaping an item is logged and ends that item only. At process exit the workers
// finish their current item and stop; items not yet taken are dropped.
#include <functional>

namespace engine {

class ThreadPool {
public:
    // May be called from any thread.
    static void QueueUserWorkItem(std::function<void()> work);
    static int WorkerCount();
};

}  // namespace engine
