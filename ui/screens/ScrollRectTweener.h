#pragma once
// Animated scrolling of a scroll view to a normalized position. A new move replaces the one
// running. Without a duration the move takes its pixel distance over moveSpeed; a view with
// nothing to scroll, a speed of zero or a duration of zero jumps at once.
#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/ScrollRect.h"

class ScrollRectTweener : public engine::Behaviour {
public:
    engine::Ref<engine::ScrollRect> scrollRect;  // the object's own when unset
    float moveSpeed = 5000;                      // pixels per second

    void Awake() override;
    void ScrollVertical(float normalizedY);
    void ScrollVertical(float normalizedY, float duration);
    // Scrolls `view` over `duration` so that `child`, one of its content's items, comes into view;
    // false when the view lacks its content or rectangle.
    bool ScrollToChild(engine::ScrollRect& view, engine::RectTransform& child, float duration);
    bool IsMoving() const { return _moving; }

private:
    engine::Routine MoveVertical(float from, float to, float duration);
    // Content height the view can scroll through, in pixels; 0 when it all fits.
    float ScrollRange() const;
    bool _moving = false;
};
