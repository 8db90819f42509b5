/*
 * Exercises small interface components one at a time, each on objects built by hand and driven by
 * explicit engine frames. The scroll tests share a fixture with a list of known size, so that the
 * expected positions can be worked out on paper. They select a row through the event system, let
 * frames pass, and read the scroll position, which runs from 0 at the bottom to 1 at the top.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "framework/Config.h"
#include "framework/i18n.h"
#include "ui/toolkit/ColorButton.h"
#include "ui/toolkit/DropDownFullscreenWidget.h"
#include "ui/toolkit/ImageFill.h"
#include "ui/toolkit/OpenUrlBtn.h"
#include "ui/toolkit/UIObjectFunctions.h"
#include "ui/toolkit/VerticalScrollToSelected.h"

using namespace engine;

class SmallWidgets : public testsupport::GameTest {};

TEST_F(SmallWidgets, ImageFillRunsFromEmptyToFullInAboutTwoSeconds) {
    auto* go = GameObject::Create("fill");
    auto* image = go->AddComponent<Image>();
    auto* fill = go->AddComponent<ImageFill>();
    // Gives the component a first frame before the fill is started.
    Engine::Step(0.1);
    fill->FillItStart();
    EXPECT_FLOAT_EQ(image->fillAmount, 0);
    // A full run takes 2 s, so 1 s gives 0.5. After 1.8 s it is near 0.9 and still below 1, and
    // the last 0.2 s complete it.
    Engine::StepSeconds(1.0, 0.1);
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4);
    Engine::StepSeconds(0.8, 0.1);
    EXPECT_LT(image->fillAmount, 1);
    Engine::StepSeconds(0.2, 0.1);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
}

TEST_F(SmallWidgets, DropDownKeepsTheFirstEntryOfAKey) {
    auto* widget = GameObject::Create("dropdown")->AddComponent<DropDownFullscreenWidget>();
    widget->_parentContainer = GameObject::Create("list")->transform();
    auto* first = GameObject::Create("fr");
    // A scale other than one, to show that adding the item resets it under the new parent.
    first->transform()->localScale = {2, 2, 2};
    widget->AddItem("FR", first);
    auto* second = GameObject::Create("fr-again");
    widget->AddItem("FR", second);
    // The widget destroys the object it turns down, so a caller must not go on using an item whose
    // key was already taken.
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(widget->_buttonList->at("FR").get(), first);
    EXPECT_EQ(first->transform()->parent(), widget->_parentContainer.get());
    EXPECT_EQ(first->transform()->localScale, Vector3::one());
}

TEST_F(SmallWidgets, UrlButtonOpensTheFrenchAddressOnlyInFrenchWhenSet) {
    struct Case {
        std::string language, urlFr, opened;
    };
    // The same French address is opened for "FR" and passed over for "EN", so the language decides
    // and not merely the presence of an address.
    const Case cases[] = {{"FR", "https://fr.example/", "https://fr.example/"},
                          {"FR", "", "https://all.example/"},
                          {"EN", "https://fr.example/", "https://all.example/"}};
    for (const Case& c : cases) {
        auto* button = GameObject::Create("link")->AddComponent<OpenUrlBtn>();
        button->url = "https://all.example/";
        button->url_fr = c.urlFr;
        i18n::GetInstance()->_language = c.language;
        button->Open();
        // Opened addresses pile up over the loop, so the last one belongs to this case.
        EXPECT_EQ(Device::OpenedUrls().back(), c.opened) << c.language << " " << c.urlFr;
    }
}

TEST_F(SmallWidgets, SwitchDisplayStateUnderAnInactiveParentActivatesItsOwnFlag) {
    auto* parent = GameObject::Create("parent");
    auto* go = GameObject::Create("child", parent->transform());
    auto* functions = go->AddComponent<UIObjectFunctions>();
    parent->SetActive(false);
    // The child is hidden only through its parent. The switch goes by what is visible and
    // therefore turns the child's own flag on; flipping the flag itself would have turned it off.
    functions->SwitchDisplayState();
    EXPECT_TRUE(go->activeSelf());
    parent->SetActive(true);
    functions->SwitchDisplayState();
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(SmallWidgets, ColorButtonSetsTheHighlightOfButtonsAndFieldsAndWarnsOfMissingOnes) {
    auto* config = GameObject::Create("config")->AddComponent<Config>();
    config->HighlightedButtonColor = {1, 0, 0, 1};
    auto* button = GameObject::Create("button")->AddComponent<Button>();
    button->colors.pressedColor = {0, 1, 0, 1};
    auto* field = GameObject::Create("field")->AddComponent<InputField>();
    auto* colorButton = GameObject::Create("colours")->AddComponent<ColorButton>();
    // A null and an object with neither component stand in the list. The field comes after the
    // null, so it gets its colour only if the loop carries on past the gap.
    colorButton->Buttons = {button->gameObject(), nullptr, field->gameObject(), GameObject::Create("plain")};
    Engine::Step();
    EXPECT_EQ(button->colors.highlightedColor, (Color{1, 0, 0, 1}));
    // The highlight alone is replaced; the other colours of the block keep their values.
    EXPECT_EQ(button->colors.pressedColor, (Color{0, 1, 0, 1}));
    EXPECT_EQ(field->colors.highlightedColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(
        log.Count("ColorButton: Attempting to access to a missing gameobject: Cannot set button colors"), 1u);
}

class ScrollToSelected : public testsupport::GameTest {
protected:
    // A 1000 px high view over 3000 px of content: ten 300 px rows from the top.
    void SetUp() override {
        GameTest::SetUp();
        Device::SetScreenSize(1000, 1000);
        auto* view = GameObject::Create("view");
        auto* viewRect = view->AddComponent<RectTransform>();
        // Anchors stretched from corner to corner with no extra size make the view as large as the
        // screen, 1000 px high.
        viewRect->anchorMin = {0, 0};
        viewRect->anchorMax = {1, 1};
        viewRect->sizeDelta = {0, 0};
        content = GameObject::Create("content", view->transform())->AddComponent<RectTransform>();
        // Both vertical anchors sit at the top edge, so the y of sizeDelta is the height itself,
        // and the content hangs down from the top of the view.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 3000};
        for (int i = 0; i < 10; ++i) {
            auto* row = GameObject::Create("row" + std::to_string(i), content->transform())
                            ->AddComponent<RectTransform>();
            row->anchorMin = {0, 1};
            row->anchorMax = {1, 1};
            row->pivot = {0.5f, 1};
            row->sizeDelta = {0, 300};
            // Row i starts 300 * i below the top: row 4 covers 1200 to 1500 from the top, which is
            // 1500 to 1800 from the bottom of the 3000 px.
            row->anchoredPosition = {0, -300.0f * i};
            rows.push_back(row->gameObject());
        }
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        keeper = view->AddComponent<VerticalScrollToSelected>();
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    VerticalScrollToSelected* keeper = nullptr;
    std::vector<GameObject*> rows;
};

TEST_F(ScrollToSelected, ScrollsTowardAnElementOutOfViewAndStopsOnceInView) {
    EventSystem::SetSelectedGameObject(rows[9]);  // the last row: the view must reach the bottom
    Engine::StepFrames(120);
    EXPECT_EQ(keeper->LastSelected.get(), rows[9]);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);

    // Row 4 spans 1500..1800 from the bottom; the view at the bottom shows 0..1000, so it scrolls up
    // just far enough to show the row's top edge, then stays there.
    EventSystem::SetSelectedGameObject(rows[4]);
    Engine::StepFrames(120);
    float settled = scroll->verticalNormalizedPosition();
    // The scrollable range is 3000 - 1000 = 2000 px. With the row's top at 1800 on the view's
    // upper edge, the view's lower edge is at 800, and 800 / 2000 = 0.4.
    EXPECT_NEAR(settled, (1800.0f - 1000) / 2000, 1e-3);
    Engine::StepFrames(10);
    // Compares with the settled value, so a slow drift after the row has come into view would
    // fail.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), settled);
}

TEST_F(ScrollToSelected, ElementAlreadyInViewAndSelectionsOutsideTheListChangeNothing) {
    int changes = 0;
    scroll->onValueChanged += [&changes](Vector2) { ++changes; };
    // Row 1 covers 300 to 600 px from the top, inside the first 1000 px shown, so no scroll event
    // may be raised.
    EventSystem::SetSelectedGameObject(rows[1]);  // the view starts at the top
    Engine::StepFrames(5);
    EventSystem::SetSelectedGameObject(GameObject::Create("elsewhere"));
    Engine::StepFrames(5);
    EXPECT_EQ(changes, 0);
    // An object outside the list is not recorded either: the last selected row stays remembered.
    EXPECT_EQ(keeper->LastSelected.get(), rows[1]);
}

TEST_F(ScrollToSelected, ContentThatFitsTheViewIsNeverScrolled) {
    // 800 px of content in a 1000 px view leave nothing to scroll. The rows keep their places, so
    // row 9 lies 2700 px down and out of view, and still the position must stay at the top.
    content->sizeDelta = {0, 800};
    EventSystem::SetSelectedGameObject(rows[9]);
    Engine::StepFrames(5);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}
