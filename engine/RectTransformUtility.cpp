/*
 * Places UI rectangles on the screen by resolving each parent first, up to a rectangle without a
 * RectTransform parent, which lies in the screen. PixelRect goes from layout fields to pixels and
 * SetPixelRect inverts it; the normalised calls scale by the root canvas and go through these two.
 */
#include "engine/RectTransformUtility.h"

#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

namespace {
Rect ScreenRect() {
    return {0, 0, static_cast<float>(Device::Width()), static_cast<float>(Device::Height())};
}

Rect ParentPixelRect(const RectTransform& rect) {
    if (RectTransform* parent = rect.parentRect()) return RectTransformUtility::PixelRect(*parent);
    return ScreenRect();
}
}  // namespace

// Recurses through ParentPixelRect, so the cost grows with depth. In an 800 wide parent at x 0,
// with anchors 0 to 1, pivot 0.5, sizeDelta.x -200 and position 0, w is 600, refX 400 and x 100.
Rect RectTransformUtility::PixelRect(const RectTransform& rect) {
    Rect p = ParentPixelRect(rect);
    float w = p.width * (rect.anchorMax.x - rect.anchorMin.x) + rect.sizeDelta.x;
    float h = p.height * (rect.anchorMax.y - rect.anchorMin.y) + rect.sizeDelta.y;
    // anchoredPosition places the pivot relative to the anchors' point at the pivot's share.
    float refX = p.x + p.width * Lerp(rect.anchorMin.x, rect.anchorMax.x, rect.pivot.x);
    float refY = p.y + p.height * Lerp(rect.anchorMin.y, rect.anchorMax.y, rect.pivot.y);
    return {refX + rect.anchoredPosition.x - rect.pivot.x * w,
            refY + rect.anchoredPosition.y - rect.pivot.y * h, w, h};
}

Rect RectTransformUtility::CanvasPixelRect(const Canvas* canvas) {
    if (canvas)
        if (auto* rect = canvas->GetComponent<RectTransform>()) return PixelRect(*rect);
    return ScreenRect();
}

Rect RectTransformUtility::RootCanvasPixelRect(const RectTransform& rect) {
    const Canvas* root = nullptr;
    // Goes on to the top instead of stopping at the first canvas, so the last one found, the
    // outermost, wins.
    for (Transform* t = rect.transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return CanvasPixelRect(root);
}

// Must stay the exact inverse of PixelRect. For x 100 and width 600 in that 800 wide parent,
// sizeDelta.x becomes -200 and the position 100 + 300 - 400 = 0.
void RectTransformUtility::SetPixelRect(RectTransform& rect, Rect pixels) {
    Rect p = ParentPixelRect(rect);
    rect.sizeDelta = {pixels.width - p.width * (rect.anchorMax.x - rect.anchorMin.x),
                      pixels.height - p.height * (rect.anchorMax.y - rect.anchorMin.y)};
    float refX = p.x + p.width * Lerp(rect.anchorMin.x, rect.anchorMax.x, rect.pivot.x);
    float refY = p.y + p.height * Lerp(rect.anchorMin.y, rect.anchorMax.y, rect.pivot.y);
    rect.anchoredPosition = {pixels.x + rect.pivot.x * pixels.width - refX,
                             pixels.y + rect.pivot.y * pixels.height - refY};
}

Rect RectTransformUtility::NormalizedRect(const RectTransform& rect) {
    Rect root = RootCanvasPixelRect(rect);
    if (root.width == 0 || root.height == 0) return {};
    Rect r = PixelRect(rect);
    return {(r.x - root.x) / root.width, (r.y - root.y) / root.height, r.width / root.width,
            r.height / root.height};
}

// Keeps the lower-left corner, so the size grows up and to the right whatever the pivot.
void RectTransformUtility::SetNormalizedSize(RectTransform& rect, Vector2 size) {
    Rect root = RootCanvasPixelRect(rect);
    Rect r = PixelRect(rect);
    SetPixelRect(rect, {r.x, r.y, size.x * root.width, size.y * root.height});
}

void RectTransformUtility::SetNormalizedPosition(RectTransform& rect, Vector2 lowerLeft) {
    Rect root = RootCanvasPixelRect(rect);
    Rect r = PixelRect(rect);
    SetPixelRect(rect,
                 {root.x + lowerLeft.x * root.width, root.y + lowerLeft.y * root.height, r.width, r.height});
}

}  // namespace engine
