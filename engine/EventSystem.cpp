/*
 * Delivers a pointer event by climbing from the target through its transform parents to the first
 * object with usable handlers, calling those and stopping there. PointerDown and PointerClick
 * differ only in the interface and method they pass to Dispatch. The selected object is separate
 * state: one function-local Ref shared by both selection methods.
 */
#include "engine/EventSystem.h"

#include <vector>

#include "engine/GameObject.h"

namespace engine {

namespace {
template <class I>
struct Handler {
    Ref<Behaviour> component;
    I* handler;
};

template <class I>
std::vector<Handler<I>> HandlersOn(const GameObject* go) {
    std::vector<Handler<I>> out;
    for (auto* b : go->GetComponents<Behaviour>())
        if (auto* h = dynamic_cast<I*>(b); h && b->isActiveAndEnabled()) out.push_back({b, h});
    return out;
}

template <class I, class Call>
GameObject* Dispatch(GameObject* target, PointerEventData eventData, Call call) {
    if (!target || !target->IsAlive() || !target->activeInHierarchy()) return nullptr;
    detail::FreeHold hold;
    for (Transform* t = target->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        auto handlers = HandlersOn<I>(go);
        // An object whose handlers are all disabled counts as having none, so the event moves on
        // to its parent.
        if (handlers.empty()) continue;
        // Set before the calls, so handlers see the object that took the event, which may be an
        // ancestor of the target. eventData is a copy, so the caller's stays unchanged.
        eventData.pointerPress = go;
        // A handler may destroy what it was pressed on; handlers gone meanwhile are skipped.
        for (auto& h : handlers)
            if (h.component) call(*h.handler, eventData);
        return go;
    }
    return nullptr;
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
    return Dispatch<IPointerDownHandler>(
        target, eventData, [](IPointerDownHandler& h, const PointerEventData& e) { h.OnPointerDown(e); });
}

GameObject* EventSystem::PointerClick(GameObject* target, PointerEventData eventData) {
    return Dispatch<IPointerClickHandler>(
        target, eventData, [](IPointerClickHandler& h, const PointerEventData& e) { h.OnPointerClick(e); });
}

}  // namespace engine
