#include "engine/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace engine {

struct ThreadPool::JobState {
    std::function<void()> work;
    std::stop_source stop;
    std::mutex mutex;
    std::condition_variable_any changed;  // done, or a stop asked (WaitFor)
    bool done = false;

    void MarkDone() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        changed.notify_all();
    }
};

namespace {
using JobState = ThreadPool::JobState;

// The item this worker runs, for StopRequested and WaitFor.
thread_local JobState* t_current = nullptr;

class Pool;
// Set once the pool is made, cleared as it goes: a run's end starts no workers.
std::atomic<Pool*> g_pool{nullptr};

class Pool {
public:
    explicit Pool(int workers) {
        for (int i = 0; i < workers; ++i)
            _workers.emplace_back([this](const std::stop_token& stop) { Run(stop); });
    }
    // Running items are asked to stop; jthread's destructor then asks each worker to stop and
    // joins it.
    ~Pool() {
        g_pool.store(nullptr, std::memory_order_release);
        {
            std::lock_guard lock(_mutex);
            for (auto& job : _running) job->stop.request_stop();
        }
        for (auto& w : _workers) w.request_stop();
    }

    void Push(std::shared_ptr<JobState> job) {
        {
            std::lock_guard lock(_mutex);
            _queue.push_back(std::move(job));
        }
        _ready.notify_one();
    }
    // Takes the item off the queue when no worker has it yet.
    void Drop(const std::shared_ptr<JobState>& job) {
        bool dropped = false;
        {
            std::lock_guard lock(_mutex);
            if (auto it = std::find(_queue.begin(), _queue.end(), job); it != _queue.end()) {
                _queue.erase(it);
                dropped = true;
            }
        }
        if (dropped) job->MarkDone();
    }
    // Every item asked to stop and the queue emptied; the running ones, to join.
    std::vector<std::shared_ptr<JobState>> CancelAll() {
        std::deque<std::shared_ptr<JobState>> queued;
        std::vector<std::shared_ptr<JobState>> running;
        {
            std::lock_guard lock(_mutex);
            queued.swap(_queue);
            running = _running;
        }
        for (auto& job : queued) {
            job->stop.request_stop();
            job->MarkDone();
        }
        for (auto& job : running) job->stop.request_stop();
        return running;
    }
    int Size() const { return static_cast<int>(_workers.size()); }

private:
    void Run(const std::stop_token& stop) {
        for (;;) {
            std::shared_ptr<JobState> job;
            {
                std::unique_lock lock(_mutex);
                if (!_ready.wait(lock, stop, [this] { return !_queue.empty(); })) return;
                job = std::move(_queue.front());
                _queue.pop_front();
                _running.push_back(job);
            }
            t_current = job.get();
            if (!job->stop.stop_requested()) {
                try {
                    job->work();
                } catch (const std::exception& e) {
                    Debug::LogError(std::string("ThreadPool: work item failed: ") + e.what());
                } catch (...) {
                    Debug::LogError("ThreadPool: work item failed");
                }
            }
            job->work = nullptr;  // what the item holds goes now, before its owner hears it ended
            t_current = nullptr;
            {
                std::lock_guard lock(_mutex);
                std::erase(_running, job);
            }
            job->MarkDone();
        }
    }

    std::mutex _mutex;
    std::condition_variable_any _ready;
    std::deque<std::shared_ptr<JobState>> _queue;
    std::vector<std::shared_ptr<JobState>> _running;
    std::vector<std::jthread> _workers;  // last: stopped and joined before the queue goes
};

Pool& Shared() {
    static Pool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)));
    g_pool.store(&pool, std::memory_order_release);
    return pool;
}

void JoinOne(JobState& job) {
    if (&job == t_current) return;  // an item waiting for itself would wait for ever
    std::unique_lock lock(job.mutex);
    job.changed.wait(lock, [&] { return job.done; });
}

}  // namespace

void ThreadPool::Job::Cancel() const {
    if (!_state) return;
    _state->stop.request_stop();
    Shared().Drop(_state);
}

void ThreadPool::Job::Join() const {
    if (_state) JoinOne(*_state);
}

bool ThreadPool::Job::Done() const {
    if (!_state) return true;
    std::lock_guard lock(_state->mutex);
    return _state->done;
}

ThreadPool::Job ThreadPool::QueueUserWorkItem(std::function<void()> work) {
    if (!work) return {};
    auto job = std::make_shared<JobState>();
    job->work = std::move(work);
    Shared().Push(job);
    return Job(std::move(job));
}

int ThreadPool::WorkerCount() {
    return Shared().Size();
}

bool ThreadPool::StopRequested() {
    return t_current && t_current->stop.stop_requested();
}

bool ThreadPool::WaitFor(std::chrono::nanoseconds time) {
    JobState* job = t_current;
    if (!job) {
        std::this_thread::sleep_for(time);
        return true;
    }
    std::stop_token stop = job->stop.get_token();
    std::unique_lock lock(job->mutex);
    (void)job->changed.wait_for(lock, stop, time, [] { return false; });
    return !stop.stop_requested();
}

void ThreadPool::CancelAndJoinAll() {
    Pool* pool = g_pool.load(std::memory_order_acquire);
    if (!pool) return;
    for (auto& job : pool->CancelAll()) JoinOne(*job);
}

}  // namespace engine
