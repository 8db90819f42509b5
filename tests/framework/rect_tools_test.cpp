#include "framework/RectTools.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Rect;

TEST(RectTools, DistanceIsZeroOnOverlapAGapOnOneAxisAndCornersOtherwise) {
    struct Case {
        Rect a, b;
        float distance;
    } cases[] = {
        {{0, 0, 2, 2}, {1, 1, 2, 2}, 0},
        {{0, 0, 2, 2}, {1, 5, 2, 2}, 3},  // overlap on x: the gap along y, b above
        {{1, 5, 2, 2}, {0, 0, 2, 2}, 3},  // a above
        {{6, 0, 2, 2}, {0, 1, 2, 2}, 4},  // overlap on y: the gap along x
        {{0, 0, 1, 1}, {4, 5, 1, 1}, 5},  // corners (1,1) and (4,5)
        {{4, 5, 1, 1}, {0, 0, 1, 1}, 5},
        {{0, 0, 2, 2}, {2, 0, 2, 2}, 0},  // touching on x, overlapping on y: an x gap of 0
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(RectTools::Distance(c.a, c.b), c.distance) << c.a.x << "," << c.a.y;
    }
    EXPECT_FLOAT_EQ(RectTools::Distance(0, 0, 3, 4), 5);
    EXPECT_FLOAT_EQ(RectTools::Distance(1e20f, 0, -1e20f, 0), 2e20f) << "no overflow in the squares";
}

TEST(RectTools, CombineWithIsTheBoundingRectangle) {
    EXPECT_EQ(RectTools::CombineWith({0, 0, 1, 1}, {2, 3, 1, 1}), (Rect{0, 0, 3, 4}));
    EXPECT_EQ(RectTools::CombineWith({-1, 2, 10, 1}, {0, 0, 1, 1}), (Rect{-1, 0, 10, 3}));
    EXPECT_EQ(RectTools::CombineWith({1, 1, 1, 1}, {1, 1, 1, 1}), (Rect{1, 1, 1, 1}));
}
