#pragma once
// The UI rectangle of an object. It lives beside the object's Transform (every object keeps
// the Transform GameObject::Create gives it) and describes the layout the UI reads: anchors
// and pivot in the parent's rectangle, the anchored position of the pivot, and the size
// difference to the anchored area. A parent without a RectTransform counts as the screen.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // Local rectangle around the pivot: x and y are the lower-left corner relative to it.
    Rect rect() const;
    // Gives the rectangle this size along the axis, keeping its anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The lower-left and upper-right corners relative to their anchors. Setting one moves that
    // corner alone: the size and the anchored position follow, the other corner stays.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // The RectTransform of the parent object, if it has one.
    RectTransform* parentRect() const;
};

}  // namespace engine
