/*
 * Evaluates a cubic curve from four control points and searches it for the parameter nearest a
 * position. The four factories feed fixed points to the constructor, and both the point and the
 * tangent are worked out from the stored points on each call. Nothing is cached, so a change to
 * the public controlVerts takes effect at the next call.
 */
#include "stage/CubicBezierCurve.h"

#include <cmath>

namespace {
float SquaredDistance(engine::Vector3 a, engine::Vector3 b) {
    engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

CubicBezierCurve::CubicBezierCurve(const std::vector<engine::Vector3>& cvs) {
    for (size_t i = 0; i < controlVerts.size(); ++i)
        controlVerts[i] = i < cvs.size() ? cvs[i] : engine::Vector3{};
}

CubicBezierCurve CubicBezierCurve::Linear() {
    return CubicBezierCurve({{0, 0, 0}, {0.25f, 0.25f, 0}, {0.75f, 0.75f, 0}, {1, 1, 0}});
}

CubicBezierCurve CubicBezierCurve::EaseIn() {
    return CubicBezierCurve({{0, 0, 0}, {0.25f, 0.1f, 0}, {0.75f, 0.75f, 0}, {1, 1, 0}});
}

CubicBezierCurve CubicBezierCurve::EaseOut() {
    return CubicBezierCurve({{0, 0, 0}, {0.25f, 0.25f, 0}, {0.75f, 0.9f, 0}, {1, 1, 0}});
}

CubicBezierCurve CubicBezierCurve::EaseInOut() {
    return CubicBezierCurve({{0, 0, 0}, {0.35f, 0, 0}, {0.65f, 1, 0}, {1, 1, 0}});
}

engine::Vector3 CubicBezierCurve::GetPoint(float t) const {
    const float s = 1 - t;
    const auto& p = controlVerts;
    return p[0] * (s * s * s) + p[1] * (3 * t * s * s) + p[2] * (3 * t * t * s) + p[3] * (t * t * t);
}

// Interpolates the control points pairwise down to the last two, d and e, whose difference points
// along the curve. At t = 0 this is p[1] - p[0].
engine::Vector3 CubicBezierCurve::GetTangent(float t) const {
    const auto& p = controlVerts;
    engine::Vector3 a = p[0] + (p[1] - p[0]) * t;
    engine::Vector3 b = p[1] + (p[2] - p[1]) * t;
    engine::Vector3 c = p[2] + (p[3] - p[2]) * t;
    engine::Vector3 d = a + (b - a) * t;
    engine::Vector3 e = b + (c - b) * t;
    return e - d;
}

float CubicBezierCurve::GetClosestParam(engine::Vector3 pos, float paramThreshold) const {
    // A threshold that is not positive (or NaN) asks for a search without end: it is taken as
    // MinParamThreshold. A positive one is used as given.
    if (!(paramThreshold > 0)) paramThreshold = MinParamThreshold;
    float begin = 0, end = 1;
    while (true) {
        const float mid = (begin + end) / 2;
        // Halving stops once float steps cannot split the range any further.
        if (end - begin < paramThreshold || mid <= begin || mid >= end) return mid;
        // Keeps the half whose middle lies closer to pos: the first pass compares the points at
        // 0.25 and 0.75, and a tie keeps the upper half. The default threshold takes 20 halvings,
        // as 2^-20 is just under 0.000001.
        const float d1 = SquaredDistance(GetPoint((begin + mid) / 2), pos);
        const float d2 = SquaredDistance(GetPoint((mid + end) / 2), pos);
        if (d1 < d2)
            end = mid;
        else
            begin = mid;
    }
}
