#include "engine/EventSystem.h"

#include <vector>

#include "engine/GameObject.h"

namespace engine {

namespace {
struct Handler {
    Ref<Behaviour> component;
    IPointerDownHandler* handler;
};

std::vector<Handler> HandlersOn(const GameObject* go) {
    std::vector<Handler> out;
    for (auto* b : go->GetComponents<Behaviour>())
        if (auto* h = dynamic_cast<IPointerDownHandler*>(b); h && b->isActiveAndEnabled())
            out.push_back({b, h});
    return out;
}
Ref<GameObject>& Selected() {
    static Ref<GameObject> selected;
    return selected;
}
}  // namespace

GameObject* EventSystem::currentSelectedGameObject() {
    return Selected().get();
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    Selected() = selected;
}

GameObject* EventSystem::PointerDown(GameObject* target, PointerEventData eventData) {
    if (!target || !target->IsAlive() || !target->activeInHierarchy()) return nullptr;
    detail::FreeHold hold;
    for (Transform* t = target->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        auto handlers = HandlersOn(go);
        if (handlers.empty()) continue;
        eventData.pointerPress = go;
        // A handler may destroy what it was pressed on; handlers gone meanwhile are skipped.
        for (auto& h : handlers)
            if (h.component) h.handler->OnPointerDown(eventData);
        return go;
    }
    return nullptr;
}

}  // namespace engine
