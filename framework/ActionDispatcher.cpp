/*
 * Hands work between threads through two lists. Producers append to _backlog under the lock and
 * raise _queued; Update swaps that list for the empty _actions and runs the batch with the lock
 * released. Both lists keep their capacity between batches, so steady use rarely allocates.
 * RunAsync and RunOnMainThread call Initialize first, since without the component no Update would
 * drain the backlog.
 */
#include "framework/ActionDispatcher.h"

#include <exception>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/ThreadPool.h"

namespace {
// Static initialisation runs on the main thread, before anything can post.
const std::thread::id mainThread = std::this_thread::get_id();

std::vector<ActionDispatcher::Action> WithCapacity(size_t n) {
    std::vector<ActionDispatcher::Action> list;
    list.reserve(n);
    return list;
}
}  // namespace

engine::Ref<ActionDispatcher> ActionDispatcher::_instance;
std::atomic<bool> ActionDispatcher::_queued{false};
std::vector<ActionDispatcher::Action> ActionDispatcher::_backlog = WithCapacity(8);
std::vector<ActionDispatcher::Action> ActionDispatcher::_actions = WithCapacity(8);
std::mutex ActionDispatcher::_backlogLock;

void ActionDispatcher::Initialize() {
    if (std::this_thread::get_id() != mainThread) return;
    if (_instance) return;
    auto* go = engine::GameObject::Create("ActionDispatcher");
    _instance = go->AddComponent<ActionDispatcher>();
    engine::GameObject::DontDestroyOnLoad(go);
}

engine::ThreadPool::Job ActionDispatcher::RunAsync(Action action) {
    Initialize();
    return engine::ThreadPool::QueueUserWorkItem(std::move(action));
}

engine::ThreadPool::Job ActionDispatcher::RunAsync(std::function<void(std::any)> action, std::any state) {
    Initialize();
    if (!action) return {};
    // mutable lets the state be moved into the call, so the job suits a single run.
    return engine::ThreadPool::QueueUserWorkItem(
        [action = std::move(action), state = std::move(state)]() mutable { action(std::move(state)); });
}

void ActionDispatcher::RunOnMainThread(Action action) {
    Initialize();
    if (!action) return;
    std::lock_guard lock(_backlogLock);
    _backlog.push_back(std::move(action));
    _queued.store(true, std::memory_order_release);
}

void ActionDispatcher::Update() {
    // Checked without the lock, so a frame with nothing queued costs one atomic read.
    if (!_queued.load(std::memory_order_acquire)) return;
    {
        std::lock_guard lock(_backlogLock);
        // _actions is empty here, cleared at the end of the last batch. An action that queues
        // another appends to _backlog, not to the list being walked, and the new one runs in a
        // later Update.
        _backlog.swap(_actions);
        // Cleared under the same lock as the swap, so an action added later raises it again.
        _queued.store(false, std::memory_order_relaxed);
    }
    // Each action runs once; one that throws is reported and the rest of the batch still runs.
    for (auto& action : _actions) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("ActionDispatcher: action failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("ActionDispatcher: action failed");
        }
    }
    _actions.clear();
}

void ActionDispatcher::ResetForTests() {
    std::lock_guard lock(_backlogLock);
    _backlog.clear();
    _actions.clear();
    _queued = false;
}

namespace {
const engine::RunReset runReset("ActionDispatcher", engine::ResetStage::Game,
                                &ActionDispatcher::ResetForTests);
}  // namespace
