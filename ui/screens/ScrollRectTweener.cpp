/*
 * Moves a scroll view's vertical position with one named coroutine. The other scrolling calls work
 * out a target or a duration and end in the two-argument ScrollVertical, which stops the running
 * move before it jumps or starts MoveVertical, so the newest request wins.
 */
#include "ui/screens/ScrollRectTweener.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransformUtility.h"
#include "engine/Time.h"
#include "framework/ExtensionMethods.h"

namespace {
constexpr const char* kMove = "MoveVertical";
}

void ScrollRectTweener::Awake() {
    if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
}

float ScrollRectTweener::ScrollRange() const {
    if (!scrollRect || !scrollRect->content) return 0;
    const engine::RectTransform* view = scrollRect->viewport.get();
    // Without a viewport, the scroll view's own rectangle counts as the visible area.
    if (!view) view = scrollRect->GetComponent<engine::RectTransform>();
    if (!view) return 0;
    float range = engine::RectTransformUtility::PixelRect(*scrollRect->content).height -
                  engine::RectTransformUtility::PixelRect(*view).height;
    // Content of 3000 pixels in a view of 1000 leaves 2000 to scroll; content of 800 would give
    // -200 and counts as 0.
    return range > 0 ? range : 0;
}

void ScrollRectTweener::ScrollVertical(float normalizedY) {
    if (!scrollRect) return;
    float to = engine::Clamp01(normalizedY);
    // Going from 1 to 0.25 over a range of 2000 pixels is a distance of 1500, which takes 0.3
    // seconds at a moveSpeed of 5000.
    float distance = std::fabs(to - scrollRect->verticalNormalizedPosition()) * ScrollRange();
    ScrollVertical(to, moveSpeed > 0 ? distance / moveSpeed : 0);
}

void ScrollRectTweener::ScrollVertical(float normalizedY, float duration) {
    if (!scrollRect) return;
    StopCoroutine(kMove);
    // A stopped coroutine never reaches its own last line, so the flag is cleared here.
    _moving = false;
    float to = engine::Clamp01(normalizedY);
    // Written as !(duration > 0) so that NaN jumps too. An inactive object cannot run a coroutine,
    // so it also goes straight to the target.
    if (!(duration > 0) || !std::isfinite(duration) || !gameObject()->activeInHierarchy()) {
        scrollRect->set_verticalNormalizedPosition(to);
        return;
    }
    StartCoroutine(kMove, MoveVertical(scrollRect->verticalNormalizedPosition(), to, duration));
}

engine::Routine ScrollRectTweener::MoveVertical(float from, float to, float duration) {
    _moving = true;
    float elapsed = 0;
    while (elapsed < duration) {
        co_await engine::NextFrame{};
        // The view can be destroyed between two frames; the break still clears _moving.
        if (!scrollRect) break;
        elapsed += engine::Time::deltaTime;
        // The clamp makes the last step land on the target: 0.31 seconds elapsed of 0.3 counts as
        // 1.
        scrollRect->set_verticalNormalizedPosition(
            engine::Lerp(from, to, engine::Clamp01(elapsed / duration)));
    }
    _moving = false;
}

bool ScrollRectTweener::ScrollToChild(engine::ScrollRect& view, engine::RectTransform& child,
                                      float duration) {
    if (!view.content || !view.GetComponent<engine::RectTransform>()) return false;
    ScrollVertical(ExtensionMethods::GetVerticalNormalizedPositionToBringChildIntoView(view, child),
                   duration);
    return true;
}
