#include "engine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace engine {

using detail::RoutineTask;
using detail::WaitKind;

namespace {
std::vector<std::shared_ptr<RoutineTask>>& Tasks() {
    static auto* tasks = new std::vector<std::shared_ptr<RoutineTask>>();  // never destroyed
    return *tasks;
}
bool g_inEndOfFrame = false;
// Clock steps summed in floating point land a hair short of a round target.
constexpr double kTimeEpsilon = 1e-6;
bool g_walking = false;
}  // namespace

detail::RoutineTask::~RoutineTask() {
    if (root) root.destroy();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineTask* task = p.task;
    if (task && !task->failed && p.continuation) {
        task->currentPromise = p.parent;
        return p.continuation;
    }
    if (task) task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Debug::LogError("Exception in routine " + (task ? task->name : std::string()) + ": " + what);
    if (task) task->failed = true;
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) noexcept {
    RoutineTask* task = promise->task;
    if (!task) return;
    task->current = h;
    task->currentPromise = promise;
    task->wait = std::move(state);
}

namespace {
detail::WaitState MakeWait(WaitKind kind) {
    detail::WaitState s;
    s.kind = kind;
    s.frame = Time::frameCount + (g_inEndOfFrame ? 1 : 0);
    return s;
}
}  // namespace

using Awaiter = Routine::promise_type::WaitAwaiter;

Awaiter Routine::promise_type::await_transform(NextFrame) {
    return {this, MakeWait(WaitKind::NextFrame)};
}

Awaiter Routine::promise_type::await_transform(WaitForFrames w) {
    auto s = MakeWait(WaitKind::Frames);
    s.untilFrame = Time::frameCount + std::max(1, w.count);
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    auto s = MakeWait(WaitKind::Seconds);
    s.untilTime = Time::timeAsDouble + w.seconds;
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    auto s = MakeWait(WaitKind::Realtime);
    s.untilTime = Time::unscaledTimeAsDouble + w.seconds;
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    auto s = MakeWait(WaitKind::EndOfFrame);
    s.frame = Time::frameCount + (g_inEndOfFrame ? 1 : 0);
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    auto s = MakeWait(WaitKind::Until);
    s.condition = std::move(w.condition);
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    auto s = MakeWait(WaitKind::While);
    s.condition = std::move(w.condition);
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::await_transform(const Coroutine& running) {
    auto s = MakeWait(WaitKind::Until);
    std::weak_ptr<RoutineTask> weak = running._task;
    s.condition = [weak] {
        auto t = weak.lock();
        return !t || t->done;
    };
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::AwaitOperation(std::shared_ptr<AsyncOperation> op) {
    auto s = MakeWait(WaitKind::Async);
    s.op = std::move(op);
    return {this, std::move(s)};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& pp = parent.promise();
    promise_type& cp = child.promise();
    cp.task = pp.task;
    cp.parent = &pp;
    cp.continuation = parent;
    if (pp.task) {
        pp.task->current = child;
        pp.task->currentPromise = &cp;
    }
    return child;
}

bool Coroutine::IsRunning() const {
    auto t = _task.lock();
    return t && !t->done;
}

// ---- Scheduler ----

bool Scheduler::InEndOfFramePhase() {
    return g_inEndOfFrame;
}

Coroutine Scheduler::Start(Behaviour* host, Routine routine, std::string name) {
    if (!routine.valid()) return {};
    if (!host || !host->IsAlive()) {
        Debug::LogError("Coroutine couldn't be started because its behaviour is destroyed");
        return {};
    }
    GameObject* go = host->gameObject();
    if (!go || !go->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (go ? go->name() : std::string()) + "' is inactive!");
        return {};
    }
    if (!name.empty()) StopByName(host, name);

    auto task = std::make_shared<RoutineTask>();
    task->name = std::move(name);
    task->root = routine.release();
    task->root.promise().task = task.get();
    task->current = task->root;
    task->currentPromise = &task->root.promise();
    task->hostLife = host->lifeline();
    task->host = host;
    Tasks().push_back(task);
    std::erase_if(host->_routineTasks, [](const std::weak_ptr<RoutineTask>& w) {
        auto t = w.lock();
        return !t || t->done;
    });
    host->_routineTasks.push_back(task);
    Coroutine handle(task);
    Resume(task);
    return handle;
}

void Scheduler::Finish(RoutineTask& task) {
    task.done = true;
    if (task.running) return;  // destroyed once its current step returns
    if (task.root) {
        auto root = std::exchange(task.root, {});
        root.destroy();
    }
}

void Scheduler::Stop(const Coroutine& running) {
    if (auto t = running._task.lock()) Finish(*t);
}

void Scheduler::StopByName(Behaviour* host, std::string_view name) {
    if (!host) return;
    for (auto& weak : host->_routineTasks) {
        if (auto t = weak.lock(); t && !t->done && t->name == name) Finish(*t);
    }
}

void Scheduler::StopAll(Behaviour* host) {
    if (!host) return;
    auto list = std::move(host->_routineTasks);
    host->_routineTasks.clear();
    for (auto& weak : list)
        if (auto t = weak.lock()) Finish(*t);
}

void Scheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    if (task->done || task->running) return;
    bool alive = task->hostLife && task->hostLife->target;
    for (auto* p = task->currentPromise; alive && p; p = p->parent) {
        if (p->ownerLife && !p->ownerLife->target) alive = false;
    }
    if (!alive) {
        Finish(*task);
        return;
    }
    task->wait = {};
    task->running = true;
    detail::FreeHold hold;
    task->current.resume();
    task->running = false;
    if (task->failed) task->done = true;
    if (task->done) Finish(*task);
}

bool Scheduler::Ready(RoutineTask& task, Phase phase) {
    const auto& w = task.wait;
    if (phase == Phase::EndOfFrame) return w.kind == WaitKind::EndOfFrame && Time::frameCount >= w.frame;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return Time::frameCount > w.frame;
        case WaitKind::Frames:
            return Time::frameCount >= w.untilFrame;
        case WaitKind::Seconds:
            return Time::frameCount > w.frame && Time::timeAsDouble + kTimeEpsilon >= w.untilTime;
        case WaitKind::Realtime:
            return Time::frameCount > w.frame && Time::unscaledTimeAsDouble + kTimeEpsilon >= w.untilTime;
        case WaitKind::Until:
            return Time::frameCount > w.frame && (!w.condition || w.condition());
        case WaitKind::While:
            return Time::frameCount > w.frame && (!w.condition || !w.condition());
        case WaitKind::Async:
            return Time::frameCount > w.frame && (!w.op || w.op->IsDone());
        default:
            return false;
    }
}

void Scheduler::RunPhase(Phase phase) {
    auto& tasks = Tasks();
    detail::FreeHold hold;
    g_inEndOfFrame = phase == Phase::EndOfFrame;
    bool outer = !g_walking;
    g_walking = true;
    // Tasks started during the walk were already run up to their first wait; their waits
    // began in this phase, so Ready() leaves them for a later one.
    for (size_t i = 0; i < tasks.size(); ++i) {
        std::shared_ptr<RoutineTask> task = tasks[i];
        if (task->done) continue;
        bool alive = task->hostLife && task->hostLife->target;
        if (!alive) {
            Finish(*task);
            continue;
        }
        if (Ready(*task, phase)) Resume(task);
    }
    g_inEndOfFrame = false;
    if (outer) {
        g_walking = false;
        std::erase_if(tasks, [](const std::shared_ptr<RoutineTask>& t) { return t->done && !t->running; });
    }
}

size_t Scheduler::Count() {
    size_t n = 0;
    for (auto& t : Tasks()) n += t->done ? 0 : 1;
    return n;
}

size_t Scheduler::CountOn(const Behaviour* host) {
    size_t n = 0;
    for (auto& t : Tasks()) n += (!t->done && t->host == host && t->hostLife->target) ? 1 : 0;
    return n;
}

void Scheduler::Clear() {
    auto tasks = std::move(Tasks());
    Tasks().clear();
    for (auto& t : tasks) Finish(*t);
}

}  // namespace engine
