// The snap-scrolling list stand-in: pages are the content's children, moved one at a time.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Engine.h"
#include "platform/scrollsnap/ScrollSnap.h"

using engine::GameObject;

class ScrollSnapTest : public testsupport::GameTest {
protected:
    // Each test calls this first, since snap is null until then. The list is 720 wide, and that
    // width is the distance between pages in the expected positions.
    void Build(int pages) {
        auto* go = GameObject::Create("list");
        go->AddComponent<engine::RectTransform>()->sizeDelta = {720, 800};
        snap = go->AddComponent<platform::ScrollSnap>();
        auto* content = GameObject::Create("content", go->transform());
        snap->content = content->AddComponent<engine::RectTransform>();
        for (int i = 0; i < pages; ++i)
            GameObject::Create("page" + std::to_string(i), content->transform())
                ->AddComponent<engine::RectTransform>();
        // The handler is attached before the first Step, so reports made while the list starts up
        // are collected too. Tests clear the vector before the part they measure.
        snap->OnSelectionPageChangedEvent +=
            engine::Delegate<void(int)>([this](int page) { reported.push_back(page); });
        engine::Engine::Step();
    }
    // Pages are looked up by their present index among the content's children, so the index of a
    // page changes when an earlier one is destroyed. The index is not checked.
    GameObject* Page(int i) const {
        return snap->content->transform()->children()[static_cast<size_t>(i)]->gameObject();
    }
    platform::ScrollSnap* snap = nullptr;
    std::vector<int> reported;
};

TEST_F(ScrollSnapTest, MovesPageByPageWithinItsPagesAndReportsEachChange) {
    Build(3);
    EXPECT_EQ(snap->ChildObjects(), 3);
    snap->UpdateLayout();
    EXPECT_TRUE(Page(0)->activeSelf());
    EXPECT_FALSE(Page(1)->activeSelf()) << "only the page in view is drawn";
    // Page 2 lies two widths along: 2 * 720 = 1440.
    EXPECT_FLOAT_EQ(Page(2)->GetComponent<engine::RectTransform>()->anchoredPosition.x, 1440);
    reported.clear();
    // From page 0 of three the calls lead to 1, then 2, and the third has nowhere to go and must
    // not report.
    snap->NextScreen();
    snap->NextScreen();
    snap->NextScreen();
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_EQ(reported, (std::vector<int>{1, 2})) << "no page past the last";
    // The content moves against the page direction: showing page 2 puts it at -2 * 720 = -1440.
    EXPECT_FLOAT_EQ(snap->content->anchoredPosition.x, -1440);
    // An index below the range is brought to 0 and reported as a change from 2. PreviousScreen at
    // page 0 then changes nothing and reports nothing.
    snap->GoToScreen(-4);
    EXPECT_EQ(snap->CurrentPage(), 0);
    snap->PreviousScreen();
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 0}));
}

TEST_F(ScrollSnapTest, SwitchedOnAgainItJumpsToItsStartingPageAndSaysSo) {
    Build(4);
    snap->GoToScreen(3);
    reported.clear();
    // Setting StartingScreen does not move the list by itself; switching the component off and on
    // does.
    snap->StartingScreen = 1;
    snap->set_enabled(false);
    snap->set_enabled(true);
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_EQ(reported, std::vector<int>{1});
    snap->set_enabled(false);
    snap->set_enabled(true);
    EXPECT_EQ(reported, (std::vector<int>{1, 1})) << "reported even when it stays";

    // Pages taken away: the current page stays within those left.
    engine::Object::DestroyImmediate(Page(3));
    // Pages are destroyed from the last backwards, because removing page 1 first would shift the
    // later ones down and the next index would miss its page.
    engine::Object::DestroyImmediate(Page(2));
    engine::Object::DestroyImmediate(Page(1));
    snap->UpdateLayout();
    EXPECT_EQ(snap->CurrentPage(), 0);
    // The starting page lies beyond the single page left, so enabling must limit it to 0.
    snap->StartingScreen = 5;
    snap->set_enabled(false);
    snap->set_enabled(true);
    EXPECT_EQ(snap->CurrentPage(), 0);
}
