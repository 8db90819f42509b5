/*
 * Handles a component's enabled state and hands its coroutines to the Scheduler with itself as
 * owner. The destructor detaches it there, so the Scheduler keeps no link to a dead owner.
 */
#include "engine/Behaviour.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scheduler.h"

namespace engine {

Behaviour::~Behaviour() {
    Scheduler::Detach(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return IsAlive() && _enabled && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::set_enabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    NoteChange();
    RefreshUpdatable();
    if (value) Engine::QueueStart(this);
    // Before awakening, or under an inactive object, only the flag and the bookkeeping above
    // change; no callback runs.
    if (!_awoken || !IsAlive() || !gameObject()->activeInHierarchy()) return;
    detail::FreeHold hold;
    // _enabledCalled pairs the callbacks: OnDisable runs only after an OnEnable. It is set before
    // the call, so a handler that toggles the state again sees the current value.
    if (value && !_enabledCalled) {
        _enabledCalled = true;
        OnEnable();
    } else if (!value && _enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    return Scheduler::Start(this, std::move(routine));
}

Coroutine Behaviour::StartCoroutine(std::string name, Routine routine) {
    return Scheduler::Start(this, std::move(routine), std::move(name));
}

void Behaviour::StopCoroutine(std::string_view name) {
    Scheduler::StopByName(this, name);
}

void Behaviour::StopCoroutine(const Coroutine& running) {
    Scheduler::Stop(running);
}

void Behaviour::StopAllCoroutines() {
    Scheduler::StopAll(this);
}

}  // namespace engine
