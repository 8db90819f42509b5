#pragma once
// Pointer events of the UI. A component that wants a press implements IPointerDownHandler,
// one that wants a tap (press and release on the same object) IPointerClickHandler;
// EventSystem::PointerDown and PointerClick deliver the event on an object to the handlers of
// that object or, when it has none, of its nearest ancestor that has one, as a tap on a child
// reaches the control around it. Only active and enabled handlers count.
#include "engine/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vector2 position;                    // screen pixels
    GameObject* pointerPress = nullptr;  // the object that took the press, set by the dispatch
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

class EventSystem {
public:
    // The object whose handlers ran, or null when none did (inactive target, no handler).
    static GameObject* PointerDown(GameObject* target, PointerEventData eventData = {});
    // A tap on a plain object (an image without a button): the same dispatch for click handlers.
    static GameObject* PointerClick(GameObject* target, PointerEventData eventData = {});

    // The UI's selected object (keyboard and controller focus); null when none or destroyed.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* selected);
};

}  // namespace engine
