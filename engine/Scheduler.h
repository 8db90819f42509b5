#pragma once
// Runs routines. Every started routine is a task bound to the behaviour that hosts it. Tasks
// resume in the frame's routine phases (see Engine.h for the frame order) in the order they
// were started; before each resume the scheduler checks that the host and every owner of the
// nested chain are still alive.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Behaviour;

namespace detail {
struct RoutineTask {
    std::string name;
    Routine::Handle root;
    std::shared_ptr<Lifeline> hostLife;
    Behaviour* host = nullptr;
    std::coroutine_handle<> current;
    Routine::promise_type* currentPromise = nullptr;
    WaitState wait;
    bool running = false;
    bool done = false;
    bool failed = false;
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

private:
    static void Resume(const std::shared_ptr<detail::RoutineTask>& task);
    static void Finish(detail::RoutineTask& task);
    static bool Ready(detail::RoutineTask& task, Phase phase);
};

}  // namespace engine
