/*
 * Keeps the application's global state and passes lifecycle events to the behaviours that are
 * active and enabled. Quit, SetPaused and SetFocused share Broadcast, while NotifyLowMemory only
 * raises its event. Reset prepares another run and leaves the platform facts alone; ResetForTests
 * restores those as well.
 */
#include "engine/Application.h"

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/RunReset.h"
#include "engine/ThreadPool.h"

namespace engine {

int Application::targetFrameRate = -1;
bool Application::isPlaying = true;
RuntimePlatform Application::platform = RuntimePlatform::Android;
std::string Application::version = "1.0";
std::string Application::identifier;
std::string Application::productName = "Quendal";
bool Application::isEditor = false;
Event<> Application::quitting;
Event<> Application::lowMemory;
bool Application::_quitRequested = false;

namespace {
template <class F>
void Broadcast(F&& fn) {
    detail::FreeHold hold;
    // Works on a copy of the list, since a handler may create or destroy behaviours. Each
    // reference is resolved again just before its call, so one destroyed or disabled by an earlier
    // handler is skipped.
    std::vector<Ref<Behaviour>> all(Engine::Behaviours().begin(), Engine::Behaviours().end());
    for (auto& ref : all)
        if (Behaviour* b = ref.get(); b && b->isActiveAndEnabled()) fn(b);
}
}  // namespace

void Application::Quit() {
    if (_quitRequested) return;
    // Set before the handlers run, so a handler that calls Quit again returns at once.
    _quitRequested = true;
    Broadcast([](Behaviour* b) { b->OnApplicationQuit(); });
    quitting.Invoke();
    ThreadPool::CancelAndJoinAll();  // the run ends: no background work outlives it
    // Saved last, so values stored by the quit handlers are included; without a data folder
    // nothing is saved.
    if (!PlayerPrefs::DataFolder().empty()) PlayerPrefs::Save();
}

void Application::SetPaused(bool paused) {
    Broadcast([paused](Behaviour* b) { b->OnApplicationPause(paused); });
    // A paused application may be killed without a quit: what it stored must be on disk.
    if (paused && !PlayerPrefs::DataFolder().empty()) PlayerPrefs::Save();
}

void Application::SetFocused(bool focused) {
    Broadcast([focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}

void Application::NotifyLowMemory() {
    lowMemory.Invoke();
}

void Application::Reset() {
    _quitRequested = false;
    targetFrameRate = -1;
    quitting.Clear();
    lowMemory.Clear();
}

void Application::ResetForTests() {
    Reset();
    isPlaying = true;
    platform = RuntimePlatform::Android;
    version = "1.0";
    identifier.clear();
    productName = "Quendal";
    isEditor = false;
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::Application", engine::ResetStage::Engine,
                                &engine::Application::ResetForTests);
}  // namespace
