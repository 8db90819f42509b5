#pragma once
// Auto-layout of a list container: its active children that have a RectTransform are laid
// out one after another (top to bottom, or left to right) inside the padding, spacing apart.
// Layout happens when asked (LayoutNow); the preferred size is what the children need.
#include "engine/Behaviour.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    float spacing = 0;

    // Places the children now (nothing while the group is disabled or inactive).
    void LayoutNow();
    // Height (vertical group) or width (horizontal group) the children need, padding included.
    float preferredHeight() const;
    float preferredWidth() const;

protected:
    explicit LayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    float Extent(bool height) const;
    bool _vertical;
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace engine
