#include "engine/Engine.h"

#include "engine/Messenger.h"

#include "engine/Behaviour.h"
#include "engine/DelayedCall.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ScreenCapture.h"
#include "engine/WebRequest.h"

namespace engine {

namespace {
std::unique_ptr<Clock>& CurrentClock() {
    static std::unique_ptr<Clock> clock = std::make_unique<ManualClock>();
    return clock;
}

// Calls fn on every behaviour that exists at the start of the walk; the list may grow.
template <class F>
void ForEachBehaviour(F&& fn) {
    detail::FreeHold hold;
    auto& list = Engine::Behaviours();
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (b->IsAlive()) fn(b);
    }
}
}  // namespace

std::vector<Behaviour*>& Engine::Behaviours() {
    static auto* all = new std::vector<Behaviour*>();  // never destroyed
    return *all;
}

void Engine::Reset() {
    SceneManager::Reset();
    CurrentClock() = std::make_unique<ManualClock>();
    Time::Reset(CurrentClock()->Now());
    Input::Reset();
    Messenger::Reset();
    ScreenCapture::ResetForTests();
}

void Engine::UseClock(std::unique_ptr<Clock> clock) {
    CurrentClock() = std::move(clock);
    Time::Reset(CurrentClock()->Now());
}

ManualClock* Engine::manualClock() {
    return dynamic_cast<ManualClock*>(CurrentClock().get());
}

void Engine::RunStarts() {
    // Behaviours woken by a Start run their own Start in the same pass.
    detail::FreeHold hold;
    auto& list = Behaviours();
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b->IsAlive() || b->_started || !b->_awoken || !b->isActiveAndEnabled()) continue;
        b->_started = true;
        b->Start();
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
        ForEachBehaviour([](Behaviour* b) {
            if (b->_started && b->isActiveAndEnabled()) b->Update();
        });
        WebRequest::PollAll();
        DelayedCall::RunDue();
        Scheduler::RunPhase(Scheduler::Phase::Main);
        ForEachBehaviour([](Behaviour* b) {
            if (b->_started && b->isActiveAndEnabled()) b->LateUpdate();
        });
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
