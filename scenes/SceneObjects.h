#pragma once
// Small builders the scene files share: UI objects, full-size stretching, canvases.
#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace scenes {

// A new object with a RectTransform, under `parent` (or at the root).
engine::GameObject* UiObject(const std::string& name, engine::Transform* parent);
// Anchors the object's rectangle to fill its parent.
engine::RectTransform* Stretch(engine::GameObject* go);
// A root object filling the screen with a canvas of that sorting order.
engine::GameObject* CanvasObject(const std::string& name, int sortingOrder);

}  // namespace scenes
