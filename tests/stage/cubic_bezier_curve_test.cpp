// The ease curve: points, tangents, the closest-parameter search and the stage's weight.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stage/CubicBezierCurve.h"

namespace {
void ExpectNear(engine::Vector3 a, engine::Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-6) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6) << what;
    EXPECT_NEAR(a.z, b.z, 1e-6) << what;
}
}  // namespace

TEST(CubicBezierCurve, PresetsPassThroughTheirEndsAndEaseInOutWeighsThreeTSquaredMinusTwoTCubed) {
    const CubicBezierCurve ease = CubicBezierCurve::EaseInOut();
    ExpectNear(ease.GetPoint(0), {0, 0, 0}, "start");
    ExpectNear(ease.GetPoint(1), {1, 1, 0}, "end");
    EXPECT_NEAR(ease.GetPoint(0.25f).y, 0.15625f, 1e-6);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f})
        EXPECT_NEAR(ease.GetPoint(t).y, CubicBezierCurve::EaseInOutWeight(t), 1e-6) << t;
    // The linear preset's inner points sit at a quarter and three quarters, not thirds: it runs
    // along the diagonal, through its middle, at an uneven pace.
    ExpectNear(CubicBezierCurve::Linear().GetPoint(0.5f), {0.5f, 0.5f, 0}, "linear middle");
    ExpectNear(CubicBezierCurve::Linear().GetPoint(0.25f), {0.2265625f, 0.2265625f, 0}, "linear quarter");
    // Not clamped: outside [0, 1] the cubic goes on.
    EXPECT_NEAR(ease.GetPoint(2).y, 3 * 4 - 2 * 8, 1e-5);
    EXPECT_NEAR(ease.GetPoint(-1).y, 3 + 2, 1e-5);
    EXPECT_NEAR(CubicBezierCurve::EaseIn().GetPoint(0.5f).y, 0.375f * 0.1f + 0.375f * 0.75f + 0.125f, 1e-6);
    EXPECT_NEAR(CubicBezierCurve::EaseOut().GetPoint(0.5f).y, 0.375f * 0.25f + 0.375f * 0.9f + 0.125f, 1e-6);
}

TEST(CubicBezierCurve, TangentIsOneThirdOfTheDerivative) {
    const CubicBezierCurve ease = CubicBezierCurve::EaseInOut();
    ExpectNear(ease.GetTangent(0), {0.35f, 0, 0}, "P1 - P0");
    ExpectNear(ease.GetTangent(1), {0.35f, 0, 0}, "P3 - P2");
    ExpectNear(ease.GetTangent(0.5f), {0.325f, 0.5f, 0}, "midpoint");
}

TEST(CubicBezierCurve, ClosestParamFindsAPointOnTheCurveAndEndsForAnyThreshold) {
    const CubicBezierCurve ease = CubicBezierCurve::EaseInOut();
    for (float t : {0.1f, 0.37f, 0.5f, 0.9f})
        EXPECT_NEAR(ease.GetClosestParam(ease.GetPoint(t), 0.001f), t, 0.002f) << t;
    // A threshold that could never be reached is raised, and one finer than float steps ends
    // where they stop splitting: the search always ends.
    for (float threshold : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-12f})
        EXPECT_NEAR(ease.GetClosestParam(ease.GetPoint(0.3f), threshold), 0.3f, 1e-3) << threshold;
}

TEST(CubicBezierCurve, CopiesTheFirstFourPoints) {
    std::vector<engine::Vector3> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {9, 9, 9}};
    CubicBezierCurve curve(points);
    points[3] = {100, 100, 100};
    ExpectNear(curve.GetPoint(1), {3, 0, 0}, "the caller's later change does not reach it");
}
