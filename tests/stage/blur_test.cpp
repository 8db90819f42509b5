// The box blur and the camera's size setter.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameTest.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "stage/AutoScale.h"
#include "stage/Blur.h"

namespace {
// An image one pixel high with the given values in red and one alpha throughout, so expected
// results can be worked out by hand along x.
std::shared_ptr<engine::Texture2D> Row(const std::vector<float>& reds, float alpha = 1) {
    auto t = std::make_shared<engine::Texture2D>(static_cast<int>(reds.size()), 1);
    for (int x = 0; x < static_cast<int>(reds.size()); ++x) t->SetPixel(x, 0, {reds[x], 0, 0, alpha});
    return t;
}
}  // namespace

class BlurTest : public testsupport::GameTest {};

// The divisor is the number of samples taken, two at the first position and three at the others
// here. The tolerance is one step of an 8-bit channel.
TEST_F(BlurTest, APassCountsEachPositionTwiceButTheFirstOnce) {
    Blur blur;
    auto out = blur.BlurImage(Row({0, 1, 0}), 2, true);
    // 0: (0 + 1) / 2; 1: (1 + 0 + 1) / 3; 2: (0 + 0 + 1) / 3.
    const float expected[] = {0.5f, 2.0f / 3, 1.0f / 3};
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(out->GetPixel(x, 0).r, expected[x], 1.0f / 255) << x;
}

// Zero iterations hand back the caller's own image, one iteration gives a new one with alpha
// forced from 0.4 to 1. BlurImage with a size below 1 also makes a new image, but an exact copy
// that keeps the 0.4.
TEST_F(BlurTest, FastBlurOutcomes) {
    Blur blur;
    auto image = Row({0, 1, 0.5f, 0.2f}, 0.4f);
    EXPECT_EQ(blur.FastBlur(image, 2, 0), image) << "no iteration: the image itself";
    auto blurred = blur.FastBlur(image, 2, 1);
    ASSERT_NE(blurred, image);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(blurred->GetPixel(x, 0).a, 1) << "opaque";
    for (int size : {0, -3}) {
        auto copy = blur.BlurImage(image, size, true);
        ASSERT_NE(copy, image) << size;
        EXPECT_EQ(copy->GetPixels32(), image->GetPixels32()) << "a size below 1 copies, " << size;
    }
}

class AutoScaleTest : public testsupport::GameTest {};

// Adding the component sets the size to 9 without a frame passing. Each call then moves it by 0.5:
// 9, 9.5, 9, 8.5.
TEST_F(AutoScaleTest, SetsTheSizeOnceAndStepsItByHand) {
    auto* go = engine::GameObject::Create("camera");
    auto* camera = go->AddComponent<engine::Camera>();
    auto* scale = go->AddComponent<AutoScale>();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9);
    scale->scaleMore();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9.5f);
    EXPECT_TRUE(log.Contains("SCREEN orthographicSize 9.5"));
    scale->scaleLess();
    scale->scaleLess();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.5f);
}
