#include "engine/ThreadPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

class Pool {
public:
    explicit Pool(int workers) {
        for (int i = 0; i < workers; ++i) _workers.emplace_back([this](std::stop_token stop) { Run(stop); });
    }
    // jthread's destructor asks each worker to stop and joins it.
    ~Pool() {
        for (auto& w : _workers) w.request_stop();
    }

    void Push(std::function<void()> work) {
        {
            std::lock_guard lock(_mutex);
            _queue.push_back(std::move(work));
        }
        _ready.notify_one();
    }
    int Size() const { return static_cast<int>(_workers.size()); }

private:
    void Run(std::stop_token stop) {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(_mutex);
                if (!_ready.wait(lock, stop, [this] { return !_queue.empty(); })) return;
                work = std::move(_queue.front());
                _queue.pop_front();
            }
            try {
                work();
            } catch (const std::exception& e) {
                Debug::LogError(std::string("ThreadPool: work item failed: ") + e.what());
            } catch (...) {
                Debug::LogError("ThreadPool: work item failed");
            }
        }
    }

    std::mutex _mutex;
    std::condition_variable_any _ready;
    std::deque<std::function<void()>> _queue;
    std::vector<std::jthread> _workers;  // last: stopped and joined before the queue goes
};

Pool& Shared() {
    static Pool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)));
    return pool;
}

}  // namespace

void ThreadPool::QueueUserWorkItem(std::function<void()> work) {
    if (work) Shared().Push(std::move(work));
}

int ThreadPool::WorkerCount() {
    return Shared().Size();
}

}  // namespace engine
