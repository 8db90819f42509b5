/*
 * Runs coroutines for behaviours across frames. Start wraps a routine in a task and runs its first
 * step at once; each co_await leaves a wait in the task and suspends, and Resume then files the
 * task in a queue chosen by the kind of wait. RunPhase gathers what is due and resumes it in start
 * order. Finish is the one way a started task ends, whether it returned, failed or was stopped;
 * queue entries left behind are recognised as stale and skipped. The queues are global and
 * unlocked, so all of this has to run on one thread.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace engine {

using detail::RoutineTask;
using detail::WaitKind;

namespace {
// Set while the end-of-frame walk resumes steps, so that a wait begun by one of them can tell that
// this frame's end is already being handled.
bool g_inEndOfFrame = false;
// Clock steps summed in floating point land a hair short of a round target.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Covers a task dropped without Finish, which otherwise takes root out first so that the frame is
// not destroyed twice. Nested Routine objects living in the frame are destroyed with it.
detail::RoutineTask::~RoutineTask() {
    if (root) root.destroy();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this check a self-assignment would destroy the frame and keep the dangling handle.
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    // Only a routine that was never handed over still has a handle here; Start empties it with
    // release().
    if (_handle) _handle.destroy();
}

// Runs when a routine reaches its end. A nested one hands control straight to the routine awaiting
// it, within the same step; an outermost or failed one marks the whole task done and returns to
// Resume, which destroys the frame. The frame cannot be destroyed here, as it is still being
// suspended.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    RoutineTask* owner = p.task;
    if (owner && !owner->failed && p.continuation) {
        owner->currentPromise = p.parent;
        return p.continuation;
    }
    if (owner) owner->done = true;
    return std::noop_coroutine();
}

// The exception is rethrown only to read its text and does not reach an awaiting routine. Setting
// failed makes FinalAwaiter skip the continuation, so a failure in a nested routine ends the outer
// ones too.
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

// Stores the innermost suspended handle, so the next Resume enters the nested routine directly and
// not through its parents. Control then returns to Resume, which queues the task by the wait moved
// in here.
void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) noexcept {
    RoutineTask* owner = promise->task;
    if (!owner) return;
    owner->current = h;
    owner->currentPromise = promise;
    owner->wait = std::move(state);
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
    // A count of 0 or less still waits one frame; a count of 3 begun in frame 10 is due in frame
    // 13.
    s.untilFrame = Time::frameCount + std::max(1, w.count);
    return {this, std::move(s)};
}

Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    auto s = MakeWait(WaitKind::Seconds);
    // The target is fixed when the wait begins: 0.5 seconds begun at 2.0 is due at 2.5 on the
    // scaled clock.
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
    // Begun during the end-of-frame phase of frame 10, the wait gets frame 11 and so cannot end in
    // the same phase again; begun earlier in frame 10, it ends at that frame's end.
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
    // Weak, so waiting does not keep the other task alive. A finished, stopped, failed or empty
    // Coroutine counts as ended, but the awaiting routine still goes on in a later frame, not at
    // once.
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

// Makes the child part of the awaiting routine's task and returns its handle, so it starts at once
// without passing through a queue. The parent links set here are what Resume follows to check
// every owner, and the continuation is what FinalAwaiter returns to.
std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle awaiting) noexcept {
    promise_type& pp = awaiting.promise();
    promise_type& cp = child.promise();
    cp.task = pp.task;
    cp.parent = &pp;
    cp.continuation = awaiting;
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

namespace {
// kDue marks a task that RunPhase has taken out of its queue but not resumed yet. HeapOf gives
// null for it, so stopping it then does not count a stale entry in a heap that no longer holds
// one.
enum Queue : uint8_t { kNone, kNextFrame, kFrames, kScaled, kRealtime, kEndOfFrame, kPolled, kDue };

// One wait of one task. Entries are not searched for when a task stops; gen is the task's waitGen
// at queueing time, and a mismatch shows that the entry is out of date.
struct Entry {
    double key;  // wake time, or frame, in the heaps
    uint64_t order;
    uint32_t gen;
    std::shared_ptr<RoutineTask> task;
};
bool Stale(const Entry& e) {
    return e.task->done || e.task->waitGen != e.gen;
}
// Min-heap on wake time, ties in start order.
bool Later(const Entry& a, const Entry& b) {
    // The standard heap functions keep the greatest element in front, so the later entry must
    // compare as smaller for the earliest to come out first.
    return a.key != b.key ? a.key > b.key : a.order > b.order;
}
bool Before(const Entry& a, const Entry& b) {
    return a.order < b.order;
}

struct Heap {
    std::vector<Entry> entries;
    size_t stale = 0;  // entries of tasks stopped while in it
    void Push(Entry e) {
        entries.push_back(std::move(e));
        std::push_heap(entries.begin(), entries.end(), Later);
    }
    // The heap must not be empty.
    Entry Pop() {
        std::pop_heap(entries.begin(), entries.end(), Later);
        Entry e = std::move(entries.back());
        entries.pop_back();
        return e;
    }
    void Compact() {
        std::erase_if(entries, Stale);
        // Erasing breaks the heap order, so it is rebuilt.
        std::make_heap(entries.begin(), entries.end(), Later);
        stale = 0;
    }
};

struct Queues {
    std::vector<Entry> nextFrame;
    std::vector<Entry> endOfFrame;
    std::vector<Entry> polled;     // in start order
    std::vector<Entry> polledNew;  // queued since the last walk, any order
    Heap frames;
    Heap scaled;
    Heap realtime;
    std::vector<RoutineTask*> running;  // steps on the stack (held by their callers), innermost last
    uint64_t nextOrder = 0;
    size_t live = 0;
    uint64_t clears = 0;  // a walk that sees this change stops: its entries were dropped
};
Queues& Q() {
    static auto* q = new Queues();  // never destroyed
    return *q;
}
// Null for the plain lists: their stale entries fall out at the next walk and need no count.
Heap* HeapOf(uint8_t queue) {
    switch (queue) {
        case kFrames:
            return &Q().frames;
        case kScaled:
            return &Q().scaled;
        case kRealtime:
            return &Q().realtime;
        default:
            return nullptr;
    }
}

// Entries of a sorted walk are merged with those queued meanwhile, keeping start order.
void MergeInto(std::vector<Entry>& sorted, std::vector<Entry>& added) {
    if (added.empty()) return;
    std::sort(added.begin(), added.end(), Before);
    // An index, since the insert may reallocate and invalidate iterators. Orders 1, 4, 9 merged
    // with 7, 2 give 1, 2, 4, 7, 9.
    const auto mid = static_cast<std::ptrdiff_t>(sorted.size());
    sorted.insert(sorted.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    added.clear();
    std::inplace_merge(sorted.begin(), sorted.begin() + mid, sorted.end(), Before);
}
}  // namespace

// Appends to the host's list, which stays in start order. The links are raw pointers that own
// nothing; the queue entries and the callers on the stack keep the task alive.
void Scheduler::Link(Behaviour* host, RoutineTask* task) {
    task->host = host;
    task->hostPrev = host->_routinesTail;
    if (host->_routinesTail)
        host->_routinesTail->hostNext = task;
    else
        host->_routinesHead = task;
    host->_routinesTail = task;
}
void Scheduler::Unlink(RoutineTask* task) {
    Behaviour* host = task->host;
    if (!host) return;
    if (!task->name.empty() && host->_namedRoutines) {
        auto it = host->_namedRoutines->find(task->name);
        // A newer routine may have taken over the name, and its registration must stay.
        if (it != host->_namedRoutines->end() && it->second == task) host->_namedRoutines->erase(it);
    }
    (task->hostPrev ? task->hostPrev->hostNext : host->_routinesHead) = task->hostNext;
    (task->hostNext ? task->hostNext->hostPrev : host->_routinesTail) = task->hostPrev;
    task->hostPrev = task->hostNext = nullptr;
    task->host = nullptr;
}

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
    // Starting under a name replaces the host's routine of that name. This comes before the new
    // task is registered, or it would stop itself.
    if (!name.empty()) StopByName(host, name);

    auto task = std::make_shared<RoutineTask>();
    task->name = std::move(name);
    task->root = routine.release();
    // The awaiters find their task through the promise, so this must be set before the first step
    // runs.
    task->root.promise().task = task.get();
    task->current = task->root;
    task->currentPromise = &task->root.promise();
    task->hostLife = host->lifeline();
    task->order = ++Q().nextOrder;
    Link(host, task.get());
    if (!task->name.empty()) {
        if (!host->_namedRoutines) host->_namedRoutines = std::make_unique<Behaviour::NamedRoutines>();
        (*host->_namedRoutines)[task->name] = task.get();
    }
    ++Q().live;
    Coroutine handle(task);
    // Runs up to the first wait before Start returns, so the handle may already belong to a
    // finished routine.
    Resume(task);
    return handle;
}

// May be called repeatedly for one task: retired lets the bookkeeping happen once, and a later
// call only destroys a frame that had to wait for its step to return.
void Scheduler::Finish(RoutineTask& task) {
    if (!task.retired) {
        task.retired = true;
        Unlink(&task);
        --Q().live;
        // Rebuilding is worth its cost only when stale entries exceed 64 and make up over half the
        // heap: 65 of 100 compacts, 65 of 200 does not.
        if (Heap* heap = HeapOf(task.queue);
            heap && ++heap->stale > 64 && heap->stale * 2 > heap->entries.size())
            heap->Compact();
    }
    task.done = true;
    if (task.running) return;  // destroyed once its current step returns
    if (task.root) {
        // Emptied before destroying, because destructors of the routine's locals may call Finish
        // on this same task.
        auto root = std::exchange(task.root, {});
        root.destroy();
    }
}

void Scheduler::Stop(const Coroutine& running) {
    if (auto t = running._task.lock()) Finish(*t);
}

void Scheduler::StopByName(Behaviour* host, std::string_view name) {
    if (!host || !host->_namedRoutines) return;
    auto it = host->_namedRoutines->find(name);
    if (it == host->_namedRoutines->end()) return;
    // Held: a routine's locals are destroyed as it stops, and may start or stop others.
    std::shared_ptr<RoutineTask> task = it->second->shared_from_this();
    Finish(*task);
}

// Works on a snapshot, since Finish unlinks tasks and the locals it destroys may stop others. A
// routine that stops its own host's routines is only marked done and is destroyed when its step
// returns.
void Scheduler::StopAll(Behaviour* host) {
    if (!host || !host->_routinesHead) return;
    std::vector<std::shared_ptr<RoutineTask>> all;
    for (RoutineTask* t = host->_routinesHead; t; t = t->hostNext) all.push_back(t->shared_from_this());
    for (auto& t : all) Finish(*t);
}

// Unlinks without finishing. The tasks stay queued, and end when they are reached and their host's
// lifeline has no target.
void Scheduler::Detach(Behaviour* host) {
    while (RoutineTask* t = host->_routinesHead) Unlink(t);
}

// Runs one step, from the current suspension point to the next wait or the end. A task already on
// the stack is refused, as a running coroutine must not be resumed.
void Scheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    if (task->done || task->running) return;
    bool alive = task->hostLife && task->hostLife->target;
    // Walks from the innermost nested routine outwards. If the owner of any of them is gone, the
    // whole task ends, not only that routine.
    for (auto* p = task->currentPromise; alive && p; p = p->parent) {
        if (p->ownerLife && !p->ownerLife->target) alive = false;
    }
    if (!alive) {
        Finish(*task);
        return;
    }
    task->wait = {};
    // The task is in no queue during its step, so stopping itself must not count a stale heap
    // entry.
    task->queue = kNone;
    task->running = true;
    auto& running = Q().running;
    // Lets Clear find tasks that are in the middle of a step and therefore in no queue.
    running.push_back(task.get());
    {
        detail::FreeHold hold;
        task->current.resume();
    }
    std::erase(running, task.get());  // the innermost
    task->running = false;
    if (task->failed) task->done = true;
    if (task->done)
        Finish(*task);
    else
        Enqueue(task);
}

void Scheduler::Enqueue(const std::shared_ptr<RoutineTask>& task) {
    auto& q = Q();
    const auto& w = task->wait;
    // Raising waitGen makes every earlier entry of this task stale.
    Entry e{0, task->order, ++task->waitGen, task};
    switch (w.kind) {
        case WaitKind::NextFrame:
            task->queue = kNextFrame;
            q.nextFrame.push_back(std::move(e));
            break;
        case WaitKind::Frames:
            task->queue = kFrames;
            e.key = static_cast<double>(w.untilFrame);
            q.frames.Push(std::move(e));
            break;
        case WaitKind::Seconds:
            task->queue = kScaled;
            e.key = w.untilTime;
            q.scaled.Push(std::move(e));
            break;
        case WaitKind::Realtime:
            task->queue = kRealtime;
            e.key = w.untilTime;
            q.realtime.Push(std::move(e));
            break;
        case WaitKind::EndOfFrame:
            task->queue = kEndOfFrame;
            q.endOfFrame.push_back(std::move(e));
            break;
        default:  // conditions and operations, asked every frame
            task->queue = kPolled;
            // Appended unsorted; the next main walk merges these into the sorted list.
            q.polledNew.push_back(std::move(e));
            break;
    }
}

// For Until and While this calls the routine's own condition, which may have side effects, so
// RunPhase asks only when the walk reaches the task. The frame comparison keeps a wait of 0
// seconds from ending in the frame where it began.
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

// Gathers the waits due by time or frame, then walks them together with the polled ones in start
// order, resuming each that is ready. Steps may start, stop or clear routines meanwhile, so
// entries are checked again just before use.
void Scheduler::RunPhase(Phase phase) {
    auto& q = Q();
    detail::FreeHold hold;
    g_inEndOfFrame = phase == Phase::EndOfFrame;

    // What is due by time or frame stays due whatever the resumed steps do (time is sampled
    // once a frame), so it is gathered first. Waits begun in this phase are never due in it.
    std::vector<Entry> due;
    auto takeDue = [&](std::vector<Entry>& list) {
        if (list.empty()) return;
        auto taken = std::move(list);
        list.clear();
        for (auto& e : taken) {
            if (Stale(e)) continue;
            if (Ready(*e.task, phase)) {
                e.task->queue = kDue;
                due.push_back(std::move(e));
            } else {
                list.push_back(std::move(e));
            }
        }
    };
    auto popDue = [&](Heap& heap, double now) {
        // Held aside until the loop ends; pushed back at once, they would come out in front again
        // without end.
        std::vector<Entry> early;  // due by the clock, but begun in this frame
        while (!heap.entries.empty() && now + kTimeEpsilon >= heap.entries.front().key) {
            Entry e = heap.Pop();
            if (Stale(e)) {
                // The count may already be 0: Compact resets it while the entry of the task being
                // finished is still in the heap.
                if (heap.stale) --heap.stale;
                continue;
            }
            if (Ready(*e.task, phase)) {
                e.task->queue = kDue;
                due.push_back(std::move(e));
            } else {
                early.push_back(std::move(e));
            }
        }
        for (auto& e : early) heap.Push(std::move(e));
    };
    if (phase == Phase::EndOfFrame) {
        takeDue(q.endOfFrame);
    } else {
        takeDue(q.nextFrame);
        while (!q.frames.entries.empty() &&
               static_cast<double>(Time::frameCount) >= q.frames.entries.front().key) {
            Entry e = q.frames.Pop();
            if (Stale(e)) {
                if (q.frames.stale) --q.frames.stale;
                continue;
            }
            // Needs no Ready check, since the target is at least one frame after the wait began.
            e.task->queue = kDue;
            due.push_back(std::move(e));
        }
        popDue(q.scaled, Time::timeAsDouble);
        popDue(q.realtime, Time::unscaledTimeAsDouble);
    }
    std::sort(due.begin(), due.end(), Before);

    // Conditions are asked as the walk reaches them, in start order among the due tasks, since
    // an earlier step may change what a later condition reads.
    std::vector<Entry> polled;
    if (phase == Phase::Main) {
        MergeInto(q.polled, q.polledNew);
        polled = std::move(q.polled);
        q.polled.clear();
    }
    std::vector<Entry> kept;
    kept.reserve(polled.size());
    const uint64_t clears = q.clears;
    size_t i = 0, j = 0;
    while ((i < due.size() || j < polled.size()) && q.clears == clears) {
        // Merges two sorted lists: due orders 2, 9 and polled orders 1, 5 are visited as 1, 2, 5,
        // 9.
        if (j == polled.size() || (i < due.size() && due[i].order < polled[j].order)) {
            Entry& e = due[i++];
            // An earlier step of this walk may have stopped the task.
            if (!e.task->done && e.task->waitGen == e.gen) Resume(e.task);
            continue;
        }
        Entry& e = polled[j++];
        if (Stale(e)) continue;
        // Tested before the condition is asked, since the condition may use the destroyed host.
        if (!(e.task->hostLife && e.task->hostLife->target)) {
            Finish(*e.task);
        } else if (Ready(*e.task, phase)) {
            // If the condition stopped its own task, Resume sees done and returns.
            Resume(e.task);
        } else {
            // Kept in walk order, so the list is still sorted for the next MergeInto.
            kept.push_back(std::move(e));
        }
    }
    g_inEndOfFrame = false;
    if (q.clears != clears) {
        // Cleared by a step: what this walk still held ends too.
        for (; i < due.size(); ++i) Finish(*due[i].task);
        for (; j < polled.size(); ++j) Finish(*polled[j].task);
        for (auto& e : kept) Finish(*e.task);
        return;
    }
    if (phase == Phase::Main) {
        // A nested walk may have left entries of its own; they join the next walk.
        for (auto& e : q.polled) q.polledNew.push_back(std::move(e));
        q.polled = std::move(kept);
    }
}

size_t Scheduler::Count() {
    // Counts tasks not yet retired; one stopped in the middle of its step is already left out.
    return Q().live;
}

size_t Scheduler::CountOn(const Behaviour* host) {
    size_t n = 0;
    if (!host) return 0;
    for (const RoutineTask* t = host->_routinesHead; t; t = t->hostNext)
        n += (!t->done && t->hostLife->target) ? 1 : 0;
    return n;
}

void Scheduler::Clear() {
    auto& q = Q();
    // Raised first, so a RunPhase on the stack stops its walk and finishes the entries it holds in
    // its local lists, which cannot be reached from here.
    ++q.clears;
    // Everything is collected before the first Finish, whose destructors may change the queues.
    std::vector<std::shared_ptr<RoutineTask>> all;
    auto take = [&](std::vector<Entry>& list) {
        for (auto& e : list)
            if (!Stale(e)) all.push_back(std::move(e.task));
        list.clear();
    };
    take(q.nextFrame);
    take(q.endOfFrame);
    take(q.polled);
    take(q.polledNew);
    for (Heap* heap : {&q.frames, &q.scaled, &q.realtime}) {
        take(heap->entries);
        heap->stale = 0;
    }
    // These are only marked done here; their frames go when their steps return.
    for (RoutineTask* t : q.running) all.push_back(t->shared_from_this());
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    for (auto& t : all) Finish(*t);
}

}  // namespace engine
