/*
 * Gives each object an id and a lifeline, and routes destruction by kind: game objects and
 * components go through GameObject, other objects are only marked destroyed.
 */
#include "engine/Object.h"

#include <atomic>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : _instanceId(g_nextId++), _lifeline(std::make_shared<detail::Lifeline>()) {
    _lifeline->target = this;
    NoteChange();
}

Object::~Object() {
    // Refs share the lifeline and may outlive the object, so the target is cleared here too, for
    // objects deleted without passing through Destroy.
    _lifeline->target = nullptr;
    NoteChange();
}

void Object::Destroy(Object* obj) {
    // A null or already destroyed object is ignored, so a repeated call has no effect.
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        go->DestroyNow();
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (c->gameObject()) c->gameObject()->DestroyComponentNow(c);
    } else {
        obj->MarkDestroyed();
    }
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        // Taken before the hooks run: the subtree detaches from itself as it is destroyed.
        std::vector<GameObject*> subtree;
        go->CollectSubtree(subtree);
        go->DestroyNow();
        SceneManager::FreeDestroyed(subtree);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        Destroy(c);
        SceneManager::FreeDestroyed(c);
    } else {
        Destroy(obj);
    }
}

}  // namespace engine
