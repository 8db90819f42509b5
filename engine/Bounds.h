#pragma once
// An axis-aligned box in world units: a centre and a size.
#include <algorithm>

#include "engine/Math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 size;

    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    // Grows the box to hold the point.
    void Encapsulate(Vector3 point) {
        Vector3 lo = min(), hi = max();
        lo = {std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)};
        hi = {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)};
        center = (lo + hi) * 0.5f;
        size = hi - lo;
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
