#pragma once
// A cubic Bezier curve over four 3D control points. The stage shapes every fade, move, zoom
// and mood blend with EaseInOut, whose y at parameter t is 3t^2 - 2t^3.
#include <array>
#include <vector>

#include "engine/Math.h"

class CubicBezierCurve {
public:
    // The first four points of `cvs` (missing ones read as the origin), copied.
    explicit CubicBezierCurve(const std::vector<engine::Vector3>& cvs);

    // Each read builds a new curve.
    static CubicBezierCurve Linear();
    static CubicBezierCurve EaseIn();
    static CubicBezierCurve EaseOut();
    static CubicBezierCurve EaseInOut();

    // Not clamped: a parameter outside [0, 1] extrapolates the cubic.
    engine::Vector3 GetPoint(float t) const;
    // One third of the derivative, not normalised.
    engine::Vector3 GetTangent(float t) const;
    // The parameter in [0, 1] whose point is nearest `pos`, to within `paramThreshold`. A
    // threshold that is not positive (or NaN) would never end the halving, so it is taken as
    // MinParamThreshold; a positive one finer than float steps ends where they stop splitting.
    float GetClosestParam(engine::Vector3 pos, float paramThreshold = 0.000001f) const;

    // The stage's eased weight, the y of EaseInOut at t, without building a curve.
    static float EaseInOutWeight(float t) { return t * t * (3 - 2 * t); }

    static constexpr float MinParamThreshold = 1e-6f;

    std::array<engine::Vector3, 4> controlVerts;
};
