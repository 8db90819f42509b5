#include "engine/Engine.h"

#include <algorithm>

#include "engine/Messenger.h"

#include "engine/Behaviour.h"
#include "engine/DelayedCall.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ObjectMessage.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ScreenCapture.h"
#include "engine/ThreadPool.h"
#include "engine/WebRequest.h"

namespace engine {

namespace {
std::unique_ptr<Clock>& CurrentClock() {
    static std::unique_ptr<Clock> clock = std::make_unique<ManualClock>();
    return clock;
}

struct Lists {
    std::vector<Behaviour*> all;         // creation order
    std::vector<Behaviour*> update;      // those with an Update, creation order
    std::vector<Behaviour*> lateUpdate;  // those with a LateUpdate, creation order
    std::vector<Behaviour*> starts;      // Start candidates: a min-heap on creation order
    uint64_t nextOrder = 0;
    uint64_t clears = 0;
    bool destroyed = false;  // some listed behaviour died since the lists were last pruned
};
Lists& L() {
    static auto* lists = new Lists();  // never destroyed
    return *lists;
}
}  // namespace

bool Engine::StartsLater(const Behaviour* a, const Behaviour* b) {
    return a->_order > b->_order;
}

// Calls the hook on every started, active and enabled behaviour listed at the start of the
// walk; the list may grow meanwhile, never shrink.
template <bool Late>
void Engine::Walk() {
    detail::FreeHold hold;
    const auto& list = Late ? L().lateUpdate : L().update;
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b->_updatable) continue;
        if constexpr (Late)
            b->LateUpdate();
        else
            b->Update();
    }
}

std::vector<Behaviour*>& Engine::Behaviours() {
    return L().all;
}

void Engine::Register(Behaviour* b, bool hasUpdate, bool hasLateUpdate) {
    auto& l = L();
    b->_order = ++l.nextOrder;
    l.all.push_back(b);
    if (hasUpdate) l.update.push_back(b);
    if (hasLateUpdate) l.lateUpdate.push_back(b);
}

void Engine::QueueStart(Behaviour* b) {
    if (b->_started || b->_startQueued || !b->IsAlive()) return;
    b->_startQueued = true;
    auto& starts = L().starts;
    starts.push_back(b);
    std::push_heap(starts.begin(), starts.end(), StartsLater);
}

void Engine::NoteDestroyed() {
    L().destroyed = true;
}

void Engine::DropDestroyed() {
    auto& l = L();
    auto dead = [](const Behaviour* b) { return !b->IsAlive(); };
    std::erase_if(l.update, dead);
    std::erase_if(l.lateUpdate, dead);
    if (std::erase_if(l.starts, dead) > 0) std::make_heap(l.starts.begin(), l.starts.end(), StartsLater);
}

void Engine::ForgetDestroyed() {
    auto& l = L();
    if (!l.destroyed) return;
    l.destroyed = false;
    std::erase_if(l.all, [](const Behaviour* b) { return !b->IsAlive(); });
    DropDestroyed();
}

void Engine::ClearBehaviours() {
    auto& l = L();
    l.all.clear();
    l.update.clear();
    l.lateUpdate.clear();
    l.starts.clear();
    l.destroyed = false;
    ++l.clears;
}

void Engine::Reset() {
    // Background work of the run ends first: nothing it hands back meets the next run.
    ThreadPool::CancelAndJoinAll();
    SceneManager::Reset();
    CurrentClock() = std::make_unique<ManualClock>();
    Time::Reset(CurrentClock()->Now());
    Input::Reset();
    Messenger::Reset();
    ScreenCapture::DropPending();
}

void Engine::UseClock(std::unique_ptr<Clock> clock) {
    CurrentClock() = std::move(clock);
    Time::Reset(CurrentClock()->Now());
}

ManualClock* Engine::manualClock() {
    return dynamic_cast<ManualClock*>(CurrentClock().get());
}

void Engine::RunStarts() {
    // One pass in creation order. A candidate queued during the pass (woken or enabled by a
    // Start) starts in it when it comes later in creation order than the behaviour being
    // started, else at the next pass: the order a walk over all behaviours would give.
    auto& starts = L().starts;
    if (starts.empty()) return;
    detail::FreeHold hold;
    std::vector<Behaviour*> passed;
    uint64_t reached = 0;
    const uint64_t clears = L().clears;
    while (!starts.empty()) {
        std::pop_heap(starts.begin(), starts.end(), StartsLater);
        Behaviour* b = starts.back();
        starts.pop_back();
        if (b->_order <= reached) {
            passed.push_back(b);
            continue;
        }
        reached = b->_order;
        b->_startQueued = false;
        if (!b->IsAlive() || b->_started || !b->_awoken || !b->isActiveAndEnabled()) continue;
        b->_started = true;
        b->RefreshUpdatable();
        b->Start();
    }
    if (L().clears != clears) return;  // everything was reset by a Start
    for (Behaviour* b : passed) {
        starts.push_back(b);
        std::push_heap(starts.begin(), starts.end(), StartsLater);
    }
}

void Engine::RunFrame() {
    {
        // Nothing destroyed during the frame is freed before its end: the lists walked below
        // never shrink under their loops, and no object is freed under its running member.
        detail::FreeHold hold;
        Time::BeginFrame(CurrentClock()->Now());
        Input::BeginFrame();
        SceneManager::ApplyPendingLoad();
        RunStarts();
        Walk<false>();
        WebRequest::PollAll();
        DelayedCall::RunDue();
        ObjectMessage::DeliverPosted();
        Scheduler::RunPhase(Scheduler::Phase::Main);
        Walk<true>();
        Scheduler::RunPhase(Scheduler::Phase::EndOfFrame);
        if (ScreenCapture::HasPending()) ScreenCapture::WritePending();
    }
    SceneManager::CollectDestroyed();
    Input::EndFrame();
}

void Engine::Step(double dt) {
    if (auto* clock = manualClock()) clock->Advance(dt);
    RunFrame();
}

void Engine::StepFrames(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::StepSeconds(double seconds, double dt) {
    while (seconds > 1e-9) {
        double d = seconds < dt ? seconds : dt;
        Step(d);
        seconds -= d;
    }
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::Engine", engine::ResetStage::Scenes, &engine::Engine::Reset);
}  // namespace
