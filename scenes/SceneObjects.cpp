#include "scenes/SceneObjects.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace scenes {

engine::GameObject* UiObject(const std::string& name, engine::Transform* parent) {
    auto* go = engine::GameObject::Create(name, parent);
    go->AddComponent<engine::RectTransform>();
    return go;
}

engine::RectTransform* Stretch(engine::GameObject* go) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    return r;
}

engine::GameObject* CanvasObject(const std::string& name, int sortingOrder) {
    auto* go = UiObject(name, nullptr);
    Stretch(go);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return go;
}

}  // namespace scenes
