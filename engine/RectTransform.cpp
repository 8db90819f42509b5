/*
 * Turns anchors, pivot, anchored position and size difference into a local rectangle and corner
 * offsets, and back. Nothing derived is stored: the getters compute from the fields, and the
 * setters solve the same equations for sizeDelta and anchoredPosition.
 */
#include "engine/RectTransform.h"

#include "engine/Device.h"
#include "engine/GameObject.h"

namespace engine {

// Looks at the direct parent only; a plain object in between is not skipped.
RectTransform* RectTransform::parentRect() const {
    Transform* t = transform();
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

namespace {
Vector2 ParentSize(const RectTransform& r) {
    if (RectTransform* p = r.parentRect()) {
        Rect pr = p->rect();
        return {pr.width, pr.height};
    }
    return {static_cast<float>(Device::Width()), static_cast<float>(Device::Height())};
}
}  // namespace

Rect RectTransform::rect() const {
    const Vector2 span{anchorMax.x - anchorMin.x, anchorMax.y - anchorMin.y};
    float w = sizeDelta.x;
    float h = sizeDelta.y;
    // Only a stretched rectangle depends on its parent's size: the walk up the tree is skipped
    // for the fixed-size ones, which most are, since layouts read sizes every frame.
    if (span.x != 0 || span.y != 0) {
        const Vector2 parent = ParentSize(*this);
        w += parent.x * span.x;
        h += parent.y * span.y;
    }
    // A 100 by 40 rectangle with its pivot at 0.5, 0.5 gives x -50 and y -20.
    return {-pivot.x * w, -pivot.y * h, w, h};
}

// Solves rect() for sizeDelta: with an 800 wide parent and anchors 0 to 1, a size of 600 stores
// -200.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parent = ParentSize(*this);
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parent.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.y * (anchorMax.y - anchorMin.y);
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// Moving the corner by d takes d off the size and shifts the pivot by its share. Width 100, pivot
// 0.5, d 10: width 90, position +5, so the right edge stays at +50.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 current = offsetMin();
    Vector2 d{value.x - current.x, value.y - current.y};
    sizeDelta = {sizeDelta.x - d.x, sizeDelta.y - d.y};
    anchoredPosition = {anchoredPosition.x + d.x * (1 - pivot.x), anchoredPosition.y + d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 current = offsetMax();
    Vector2 d{value.x - current.x, value.y - current.y};
    sizeDelta = {sizeDelta.x + d.x, sizeDelta.y + d.y};
    anchoredPosition = {anchoredPosition.x + d.x * pivot.x, anchoredPosition.y + d.y * pivot.y};
}

}  // namespace engine
