/*
 * Works on minimum corners and sizes, turning them into edges to measure gaps and build unions.
 */
#include "framework/RectTools.h"

#include <algorithm>
#include <cmath>

namespace {
float MaxX(const engine::Rect& r) {
    return r.x + r.width;
}
float MaxY(const engine::Rect& r) {
    return r.y + r.height;
}
}  // namespace

float RectTools::Distance(engine::Rect a, engine::Rect b) {
    // Strict comparisons: rectangles that merely touch do not overlap, yet the gap computed below
    // still comes out as 0.
    const bool overlapX = a.x < MaxX(b) && b.x < MaxX(a);
    const bool overlapY = a.y < MaxY(b) && b.y < MaxY(a);
    if (overlapX && overlapY) return 0;
    if (overlapX) return a.y > b.y ? a.y - MaxY(b) : b.y - MaxY(a);
    if (overlapY) return a.x > b.x ? a.x - MaxX(b) : b.x - MaxX(a);
    // The nearest corners: a's left and b's right edge when a lies to the right, and so on.
    const float x1 = a.x > b.x ? a.x : MaxX(a), x2 = a.x > b.x ? MaxX(b) : b.x;
    const float y1 = a.y > b.y ? a.y : MaxY(a), y2 = a.y > b.y ? MaxY(b) : b.y;
    // For a = {0,0,2,2} and b = {5,6,1,1} the corners are (2,2) and (5,6), so the result is 5.
    return Distance(x1, y1, x2, y2);
}

float RectTools::Distance(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

engine::Rect RectTools::CombineWith(engine::Rect rect1, engine::Rect rect2) {
    const float x = std::min(rect1.x, rect2.x), y = std::min(rect1.y, rect2.y);
    const float maxX = MaxX(rect2) >= MaxX(rect1) ? MaxX(rect2) : MaxX(rect1);
    const float maxY = MaxY(rect2) >= MaxY(rect1) ? MaxY(rect2) : MaxY(rect1);
    // Width and height are measured back from the far edges: the same two rectangles combine to
    // {0,0,6,7}.
    return {x, y, maxX - x, maxY - y};
}
