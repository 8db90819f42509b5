#include "engine/LayoutGroup.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

namespace {
// Calls `f` with the rectangle of each active child, in order: layouts run every frame, so no
// list of them is built.
template <typename F>
void ForEachLaidOut(const GameObject* go, F&& f) {
    for (Transform* child : go->transform()->children()) {
        GameObject* c = child->gameObject();
        if (!c->activeSelf()) continue;
        if (auto* r = c->GetComponent<RectTransform>()) f(r);
    }
}
}  // namespace

float LayoutGroup::Extent(bool height) const {
    // Along the group's axis the children add up; across it the widest (or tallest) counts.
    float total = 0;
    size_t i = 0;
    ForEachLaidOut(gameObject(), [&](RectTransform* child) {
        Rect r = child->rect();
        float size = height ? r.height : r.width;
        total = height == _vertical ? total + size + (i > 0 ? spacing : 0) : std::max(total, size);
        ++i;
    });
    return total + (height ? padding.top + padding.bottom : padding.left + padding.right);
}

float LayoutGroup::preferredHeight() const {
    return Extent(true);
}
float LayoutGroup::preferredWidth() const {
    return Extent(false);
}

void LayoutGroup::LayoutNow() {
    if (!isActiveAndEnabled()) return;
    float cursor = _vertical ? padding.top : padding.left;
    ForEachLaidOut(gameObject(), [&](RectTransform* child) {
        // Children hang from the top-left corner of the container, keeping their size.
        Rect r = child->rect();
        child->anchorMin = child->anchorMax = {0, 1};
        child->sizeDelta = {r.width, r.height};
        if (_vertical) {
            child->anchoredPosition = {padding.left + child->pivot.x * r.width,
                                       -(cursor + (1 - child->pivot.y) * r.height)};
            cursor += r.height + spacing;
        } else {
            child->anchoredPosition = {cursor + child->pivot.x * r.width,
                                       -(padding.top + (1 - child->pivot.y) * r.height)};
            cursor += r.width + spacing;
        }
    });
}

}  // namespace engine
