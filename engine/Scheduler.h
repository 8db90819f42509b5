#pragma once
// Runs routines. Every started routine is a task bound to the behaviour that hosts it. Tasks
// resume in the frame's routine phases (see Engine.h for the frame order) in the order they
// were started; before each resume the scheduler checks that the host and every owner of the
// nested chain are still alive.
// A waiting task sits in the queue of its wait's kind: timed waits in heaps by wake time or
// frame, next-frame and end-of-frame waits in lists, conditions and operations in a list
// polled every frame. Only due tasks are touched, so waiting costs nothing per frame; starting
// and stopping a routine are constant time on average (a stopped task's queue entry goes stale
// and is dropped when reached, or when stale entries outnumber live ones).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Behaviour;

namespace detail {
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
    std::string name;
    Routine::Handle root;
    std::shared_ptr<Lifeline> hostLife;
    Behaviour* host = nullptr;  // null once retired or once the host is freed
    std::coroutine_handle<> current;
    Routine::promise_type* currentPromise = nullptr;
    WaitState wait;
    uint64_t order = 0;               // start order: the order tasks resume in within a phase
    uint32_t waitGen = 0;             // bumped per queued wait; entries of older waits are stale
    uint8_t queue = 0;                // the queue holding its current wait (Scheduler internals)
    RoutineTask* hostPrev = nullptr;  // the host's running tasks, in start order
    RoutineTask* hostNext = nullptr;
    bool running = false;
    bool done = false;
    bool failed = false;
    bool retired = false;  // unlinked from its host and no longer counted
    ~RoutineTask();
};
}  // namespace detail

class Scheduler {
public:
    enum class Phase { Main, EndOfFrame };

    static Coroutine Start(Behaviour* host, Routine routine, std::string name = {});
    static void Stop(const Coroutine& running);
    static void StopByName(Behaviour* host, std::string_view name);
    static void StopAll(Behaviour* host);
    static void RunPhase(Phase phase);
    static size_t Count();
    static size_t CountOn(const Behaviour* host);
    static void Clear();

    static bool InEndOfFramePhase();

    // Engine internals: a host being freed leaves its tasks to end at their next turn.
    static void Detach(Behaviour* host);

private:
    static void Resume(const std::shared_ptr<detail::RoutineTask>& task);
    static void Finish(detail::RoutineTask& task);
    static void Enqueue(const std::shared_ptr<detail::RoutineTask>& task);
    static bool Ready(detail::RoutineTask& task, Phase phase);
    static void Link(Behaviour* host, detail::RoutineTask* task);
    static void Unlink(detail::RoutineTask* task);
};

}  // namespace engine
