/*
 * Finds or makes the one component on which code without a component of its own runs routines.
 * Start asks Instance for the host, which tries the kept reference, then a scene search, then a
 * new object. Awake keeps the reference pointing at the newest host.
 */
#include "framework/KorvCoroutine.h"

engine::Ref<KorvCoroutine> KorvCoroutine::_instance;

KorvCoroutine* KorvCoroutine::Instance() {
    // The reference tests false once its host is destroyed, which leads to a new search.
    if (_instance) return _instance.get();
    if (auto* found = engine::GameObject::FindObjectOfType<KorvCoroutine>()) {
        _instance = found;
        return found;
    }
    // An object of that name without the component does not block creating a real host.
    if (auto* named = engine::GameObject::Find("KorvCoroutine")) {
        if (auto* host = named->GetComponent<KorvCoroutine>()) {
            _instance = host;
            return host;
        }
    }
    auto* go = engine::GameObject::Create("KorvCoroutine");
    _instance = go->AddComponent<KorvCoroutine>();
    return _instance.get();
}

engine::Coroutine KorvCoroutine::Start(engine::Routine routine) {
    KorvCoroutine* host = Instance();
    if (!host) return {};
    return host->StartCoroutine(std::move(routine));
}

void KorvCoroutine::Awake() {
    KorvMono::Awake();
    _instance = this;
}
