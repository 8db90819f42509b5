#pragma once
// Small builders the scene files share: UI objects, full-size stretching, canvases.
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "engine/Math.h"
#include "scenes/Layers.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
struct Sprite;
}  // namespace engine

namespace scenes {

// A new object with a RectTransform, under `parent` (or at the root).
engine::GameObject* UiObject(const std::string& name, engine::Transform* parent);
// Anchors the object's rectangle to fill its parent.
engine::RectTransform* Stretch(engine::GameObject* go);
// Hangs the object's rectangle from `anchor` of its parent (its pivot the same point), at
// `position` from it and of `size`.
engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size);
// A button action calling `method` on `owner`.
template <class Owner, class Method>
engine::Delegate<void()> Call(Owner* owner, Method method) {
    return engine::Delegate<void()>::Bind(owner, method);
}
// A root object filling the screen with a canvas of that sorting order (a builder's canvas
// takes its order from a kit layer).
engine::GameObject* CanvasObject(const std::string& name, int sortingOrder);
engine::GameObject* CanvasObject(const std::string& name, kit::Layer layer);
// A full-screen canvas for screens: returns its root panel, fitted to the device's safe
// rectangle (clear of notches and rounded corners), that the screens go in.
engine::GameObject* ScreenCanvas(const std::string& name, kit::Layer layer,
                                 const std::string& panelName = "SafeArea");
// Lets a child of a safe panel still cover the whole screen (a dim or a backdrop).
void CoverWholeScreen(engine::GameObject* go);
// Draws the object and what lies under it at the layer's order, in a pass of its own; its
// canvas's order still places it among the screens a reader of the scene walks.
void DrawAt(engine::GameObject* go, kit::Layer layer);

// The interface picture "Sprites/UI/<name>" (none when missing), named "UI/<name>": the
// interface's own art (a skin, an icon, a pin), which the terminal does not list.
std::shared_ptr<engine::Sprite> UiSprite(const std::string& name);

}  // namespace scenes
