/*
 * Builds UI objects in steps: UiObject supplies the RectTransform, Stretch or Place sets it,
 * CanvasObject adds a sorted canvas to a stretched root, and ScreenCanvas nests a safe-area panel
 * inside that. Stretch and Place use the RectTransform unchecked, so the object must already have
 * one.
 */
#include "scenes/SceneObjects.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "ui/toolkit/SafeArea.h"
#include "ui/toolkit/SafeAreaInverter.h"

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
    // With the anchors at opposite corners, sizeDelta adds to the parent's size, so zero matches
    // it exactly.
    r->sizeDelta = {0, 0};
    return r;
}

engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size) {
    auto* r = go->GetComponent<engine::RectTransform>();
    // Both anchors meet in one point, which makes sizeDelta the plain size; anchor {1, 1} with x =
    // -15 leaves the right edge 15 inside the parent's.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

engine::GameObject* CanvasObject(const std::string& name, int sortingOrder) {
    auto* go = UiObject(name, nullptr);
    Stretch(go);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return go;
}

engine::GameObject* CanvasObject(const std::string& name, kit::Layer layer) {
    return CanvasObject(name, kit::Order(layer));
}

engine::GameObject* ScreenCanvas(const std::string& name, kit::Layer layer, const std::string& panelName) {
    auto* panel = UiObject(panelName, CanvasObject(name, layer)->transform());
    Stretch(panel);
    panel->AddComponent<SafeArea>();
    return panel;
}

void CoverWholeScreen(engine::GameObject* go) {
    go->AddComponent<SafeAreaInverter>();
}

void DrawAt(engine::GameObject* go, kit::Layer layer) {
    auto* canvas = go->AddComponent<engine::Canvas>();
    // Without this, a canvas nested in another would follow its parent's order and ignore the one
    // set next.
    canvas->overrideSorting = true;
    canvas->sortingOrder = kit::Order(layer);
}

std::shared_ptr<engine::Sprite> UiSprite(const std::string& name) {
    auto sprite = engine::Resources::LoadSprite("Sprites/UI/" + name);
    // Named as the interface's own art, which a reader of the screens leaves unnamed.
    if (sprite) sprite->name = "UI/" + name;
    // Still null after a failed load, so callers must allow for it.
    return sprite;
}

}  // namespace scenes
