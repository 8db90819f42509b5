#pragma once
// Rectangle distance and union (x and y are the minimum corner, width and height positive).
#include "engine/Rect.h"

class RectTools {
public:
    // 0 when the rectangles overlap on both axes; the gap along the other axis when they
    // overlap on one; otherwise the distance between their nearest corners.
    static float Distance(engine::Rect a, engine::Rect b);
    // Euclidean distance, computed in double precision.
    static float Distance(float x1, float y1, float x2, float y2);
    // The smallest rectangle holding both.
    static engine::Rect CombineWith(engine::Rect rect1, engine::Rect rect2);
};
