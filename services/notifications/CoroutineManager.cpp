/*
 * Starts routines for static code on a lazily made, scene-persistent component; the host reference
 * is tested on each start, so a destroyed host is replaced before use.
 */
#include "services/notifications/CoroutineManager.h"

CoroutineManager& CoroutineManager::Instance() {
    static CoroutineManager instance;
    return instance;
}

CoroutineHandler* CoroutineManager::Host() {
    if (!_host) {
        auto* go = engine::GameObject::Create(ObjectName);
        _host = go->AddComponent<CoroutineHandler>();
        engine::GameObject::DontDestroyOnLoad(go);
    }
    return _host.get();
}

engine::Coroutine CoroutineManager::StartCoroutine(engine::Routine routine) {
    return Host()->StartCoroutine(std::move(routine));
}
