// The horizontal scroll view that follows the navigation's selection.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTest.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "ui/toolkit/HorizontalScrollToSelected.h"

using engine::GameObject;

class HorizontalScrollToSelectedTest : public testsupport::GameTest {
protected:
    // A view 400 wide over content `contentWidth` wide holding items 100 wide at x = 0, 200, ...
    void Build(float contentWidth) {
        auto* view = GameObject::Create("view");
        auto* viewRect = view->AddComponent<engine::RectTransform>();
        viewRect->sizeDelta = {400, 100};
        scroll = view->AddComponent<engine::ScrollRect>();
        auto* content = GameObject::Create("content", view->transform());
        auto* contentRect = content->AddComponent<engine::RectTransform>();
        // Pinning anchors and pivot to the left edge makes anchoredPosition.x the distance from
        // the content's start to an item's left edge, which the expected scroll values rely on.
        contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = {0, 0.5f};
        contentRect->sizeDelta = {contentWidth, 100};
        scroll->content = contentRect;
        for (int i = 0; i < 5; ++i) {
            auto* item = GameObject::Create("item" + std::to_string(i), content->transform());
            auto* r = item->AddComponent<engine::RectTransform>();
            r->anchorMin = r->anchorMax = r->pivot = {0, 0.5f};
            r->anchoredPosition = {200.0f * i, 0};
            r->sizeDelta = {100, 100};
            items.push_back(item);
        }
        follower = view->AddComponent<HorizontalScrollToSelected>();
        // A start away from both ends lets a move in either direction show.
        scroll->set_horizontalNormalizedPosition(0.25f);
        engine::Engine::Step();
    }
    engine::ScrollRect* scroll = nullptr;
    HorizontalScrollToSelected* follower = nullptr;
    std::vector<GameObject*> items;
};

TEST_F(HorizontalScrollToSelectedTest, LeavesThePositionAloneWithoutAFollowableSelectionOrRoomToScroll) {
    Build(1000);
    engine::EventSystem::SetSelectedGameObject(nullptr);
    engine::Engine::Step();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.25f) << "nothing selected";
    engine::EventSystem::SetSelectedGameObject(GameObject::Create("elsewhere"));
    engine::Engine::Step();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.25f) << "outside the content";
    EXPECT_FALSE(follower->LastSelected);

    for (float width : {400.0f, 300.0f}) {
        // Build appends to the list, so without this items[4] would still belong to the earlier
        // view. The scroll and follower pointers are simply overwritten.
        items.clear();
        Build(width);
        // Content 400 wide leaves a range of 400 - 400 = 0, and 300 gives -100. Dividing an offset
        // by a zero range would give infinity or NaN.
        engine::EventSystem::SetSelectedGameObject(items[4]);
        engine::Engine::Step();
        EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.25f) << width << " wide: nowhere to scroll";
        EXPECT_FALSE(std::isnan(scroll->horizontalNormalizedPosition()));
    }
}

TEST_F(HorizontalScrollToSelectedTest, EasesTowardTheItemHoldingTheSelection) {
    Build(1000);  // range 600: the view starts at 150
    auto* label = GameObject::Create("label", items[3]->transform());
    auto* glyph = GameObject::Create("glyph", label->transform());
    engine::EventSystem::SetSelectedGameObject(glyph);  // the item's great-grandchild
    // One step covers only part of the way, hence the strict bounds on both sides. The selection
    // sits two levels below the item, and the follower climbs to the content's direct child.
    engine::Engine::Step();
    EXPECT_EQ(follower->LastSelected.get(), items[3]);
    const float after = scroll->horizontalNormalizedPosition();
    EXPECT_GT(after, 0.25f);
    EXPECT_LT(after, 1.0f);
    // Item 3 starts at 600 while the view ends at 150 + 400 = 550, so it lies outside. Its target
    // is 600 / 600 = 1.
    engine::Engine::StepSeconds(2);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-3) << "x 600 past the view: its offset";

    engine::EventSystem::SetSelectedGameObject(items[0]);  // left of the view: x minus its width
    // The offset 0 - 100 lies before the content's start, so the position settles at the lower
    // limit of 0.
    engine::Engine::StepSeconds(2);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-3);
}
