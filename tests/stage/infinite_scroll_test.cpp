// The endless sideways strip: tiles laid on the incoming side, the one past the camera recycled.
#include "stage/InfiniteScroll.h"

#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"

using engine::Engine;

namespace {

// Builds a strip with one tile in front of a camera, lets the engine run and reads where the tiles
// are. On the first step the scroller measures the tile and adds copies on the side the strip
// comes from, then moves everything each frame. Its backgroundPart list is kept in laying order,
// so the front is the next tile to recycle and the back is where it goes. The expected positions
// assume 60 frames a second.
class InfiniteScrollTest : public testsupport::GameTest {
protected:
    // A strip whose tile is `tileWidth` units wide, at world x 0.
    InfiniteScroll* Strip(float tileWidth, bool rightToLeft = true) {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        auto* strip = engine::GameObject::Create("strip");
        auto* tile = engine::GameObject::Create("tile", strip->transform());
        tile->transform()->localPosition = {0, 1, 2};
        auto texture = std::make_shared<engine::Texture2D>(10, 1);
        // The texture is 10 pixels wide, so 10 / tileWidth pixels per unit makes the sprite
        // tileWidth units wide: for 30 that is a third of a pixel per unit. A zero width cannot be
        // had by division, so the tile is scaled flat instead.
        tile->AddComponent<engine::SpriteRenderer>()->sprite =
            engine::Sprite::Create(texture, {0, 0, 10, 1}, {0.5f, 0.5f}, tileWidth > 0 ? 10 / tileWidth : 1);
        if (!(tileWidth > 0)) tile->transform()->localScale = {0, 1, 1};
        auto* scroll = strip->AddComponent<InfiniteScroll>();
        scroll->InfiniteGO = tile;
        scroll->Right2Left = rightToLeft;
        return scroll;
    }
    static std::vector<float> Xs(const InfiniteScroll* scroll) {
        std::vector<float> xs;
        for (const auto& t : scroll->backgroundPart) xs.push_back(t->position().x);
        return xs;
    }
};

}  // namespace

TEST_F(InfiniteScrollTest, TilesCoverTheScreenWidthOnTheIncomingSide) {
    struct Case {
        float width;
        bool rightToLeft;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {10, true, {0, 10, 20}},
        {10, false, {0, -10, -20}},
        {30, true, {0, 30}},  // wider than the screen: still one copy
    };
    for (const Case& c : cases) {
        InfiniteScroll* scroll = Strip(c.width, c.rightToLeft);
        Engine::Step();
        EXPECT_FLOAT_EQ(scroll->width, c.width);
        std::vector<float> xs = Xs(scroll);
        ASSERT_EQ(xs.size(), c.xs.size()) << c.width;
        // The step that lays the tiles also moves them once, by a sixtieth of a second's travel.
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.xs[i] + scroll->speed * scroll->dir / 60, 1e-4f);
        for (const auto& t : scroll->backgroundPart) {
            EXPECT_EQ(t->position().y, 1);
            EXPECT_EQ(t->position().z, 2);
            EXPECT_TRUE(t->gameObject()->GetComponent<engine::SpriteRenderer>());
        }
        // Destroy takes effect during the step. The old camera has to be gone before the next case
        // creates another under the same name and tag.
        engine::Object::Destroy(scroll->gameObject());
        engine::Object::Destroy(engine::GameObject::Find("Main Camera"));
        Engine::Step();
    }
}

TEST_F(InfiniteScrollTest, ATileWithoutWidthMakesNoCopies) {
    InfiniteScroll* scroll = Strip(0);
    Engine::StepFrames(3);
    EXPECT_EQ(scroll->backgroundPart.size(), 1u);
    EXPECT_EQ(scroll->transform()->childCount(), 1);
}

TEST_F(InfiniteScrollTest, RecyclesTheTilePastTheCameraAfterTheLast) {
    InfiniteScroll* scroll = Strip(10);
    // At 10 units a second each frame moves 1/6 unit: 59 frames give 9.83, just short of the
    // 10-unit tile, and 61 give 10.17, just past it.
    Engine::StepFrames(59);
    EXPECT_NEAR(scroll->transform()->position().x, -59.0f / 6, 1e-3f) << "10 units a second to the left";
    engine::Transform* first = scroll->backgroundPart.front().get();
    EXPECT_NEAR(first->position().x, -59.0f / 6, 1e-3f) << "not yet past by a whole tile";
    Engine::StepFrames(2);
    EXPECT_EQ(scroll->backgroundPart.back().get(), first);
    // The last tile stands at 20 - 10.17 = 9.83, so the recycled one belongs at 19.83.
    EXPECT_NEAR(first->position().x, 30 - 61.0f / 6, 1e-3f) << "one width after the last tile";
    std::vector<float> xs = Xs(scroll);
    EXPECT_NEAR(xs[1] - xs[0], 10, 1e-3f);
    EXPECT_NEAR(xs[2] - xs[1], 10, 1e-3f);
}
