/*
 * Checks rich text parsing, input controls, layout and playback by setting up components and
 * reading back their results. Controls are driven by Press and Submit, whose return value tells
 * whether the input was accepted, while callbacks record what was reported. Layout numbers are
 * computed by hand from sizes, padding and anchors. Playback depends on the engine clock, which
 * moves only when a test steps it.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Animation.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"

using namespace engine;

class UiWidgets : public testsupport::EngineTest {};

TEST(RichText, TagsStrippedAndTransparentFillerLeftOut) {
    // Stripped text loses the tags alone; visible text also loses whatever is drawn with alpha 0.
    struct Case {
        const char* text;
        const char* stripped;
        const char* visible;
    };
    // Colours nest: in the third case the inner closing tag returns to the outer red, so the last
    // word is visible again. With eight digits the last two are the alpha, and an alpha tag holds
    // to the end of the text without being closed. Angle brackets that form no known tag, such as
    // <4>, stay as text.
    const Case cases[] = {
        {"<b>Mira</b> waits", "Mira waits", "Mira waits"},
        {"Hello <color=#FFFFFF00>world</color>", "Hello world", "Hello "},
        {"<color=#FF0000>red<color=#00000000>ghost</color>red</color>", "redghostred", "redred"},
        {"<#FFFFFF00>ghost</color>seen", "ghostseen", "seen"},
        {"<size=30>big</size><alpha=#00>ghost", "bigghost", "big"},
        {"<color=\"red\">named</color>", "named", "named"},
        {"a < b and 3 <4>", "a < b and 3 <4>", "a < b and 3 <4>"},
        {"one<br>two", "one\ntwo", "one\ntwo"},
        {"<unclosed", "<unclosed", "<unclosed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RichText::StripTags(c.text), c.stripped) << c.text;
        EXPECT_EQ(RichText::VisibleText(c.text), c.visible) << c.text;
    }
    auto* label = GameObject::Create("l")->AddComponent<RichText>();
    label->text = "<b>\xC3\xA9</b>";
    // The tags count, and the accented letter counts once although it takes two bytes: 3 + 1 + 4 =
    // 8, where the byte length is 9.
    EXPECT_EQ(label->Length(), 8u);
}

TEST_F(UiWidgets, ControlsTakeInputOnlyWhenInteractableActiveAndAllowedByTheirGroups) {
    auto* panel = GameObject::Create("panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* go = GameObject::Create("button", panel->transform());
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };

    EXPECT_TRUE(button->Press());
    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    group->interactable = false;
    EXPECT_FALSE(button->Press());
    // The new group sits on the button itself, so the check meets it before the panel's group,
    // which is still not interactable, and goes no further.
    go->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(button->Press()) << "a group that ignores its parents starts over";
    // Ignoring parent groups does not help against an inactive parent.
    panel->SetActive(false);
    EXPECT_FALSE(button->Press());
    // Only the two accepted presses raised the event; the refused ones raised none.
    EXPECT_EQ(clicks, 2);

    group->alpha = 0.5f;
    go->GetComponent<CanvasGroup>()->alpha = 0.5f;
    // The button's own group still ignores its parents, so only its 0.5 counts. Once that is
    // switched off, the panel's value multiplies in: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(go), 0.5f);
    go->GetComponent<CanvasGroup>()->ignoreParentGroups = false;
    EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(go), 0.25f);
}

TEST_F(UiWidgets, InputFieldLimitsIn16BitUnitsAndSubmitsInOrder) {
    auto* field = GameObject::Create("field")->AddComponent<InputField>();
    // Each emoji is 4 bytes in UTF-8 but 2 units in UTF-16. One fits in 3 units and leaves one
    // spare, which half of the next may not fill.
    field->characterLimit = 3;
    std::vector<std::string> events;
    field->onValueChanged += [&](std::string s) { events.push_back("changed:" + s); };
    field->onEndEdit += [&](std::string s) { events.push_back("end:" + s); };
    field->onSubmit += [&](std::string s) { events.push_back("submit:" + s); };
    // Two emoji are four units: the second does not fit and is not split.
    EXPECT_TRUE(field->Submit("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
    EXPECT_EQ(field->text(), "\xF0\x9F\x98\x80");
    // Each callback receives the shortened text, and the change is reported before the end of
    // editing and the submission.
    EXPECT_EQ(events, (std::vector<std::string>{"changed:\xF0\x9F\x98\x80", "end:\xF0\x9F\x98\x80",
                                                "submit:\xF0\x9F\x98\x80"}));
    field->interactable = false;
    EXPECT_FALSE(field->Submit("no"));
    EXPECT_EQ(field->text(), "\xF0\x9F\x98\x80");
}

TEST_F(UiWidgets, VerticalLayoutStacksActiveChildrenAndMeasuresThem) {
    auto* list = GameObject::Create("list");
    list->AddComponent<RectTransform>()->sizeDelta = {300, 0};
    auto* layout = list->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected sizes and positions below bear out.
    layout->padding = {5, 5, 10, 20};
    layout->spacing = 4;
    auto item = [&](const char* name, float height) {
        auto* go = GameObject::Create(name, list->transform());
        go->AddComponent<RectTransform>()->sizeDelta = {200, height};
        return go;
    };
    auto* a = item("a", 100);
    // The hidden child is 70 high and would add that and another gap of 4 if it were counted.
    item("hidden", 70)->SetActive(false);
    auto* b = item("b", 50);
    EXPECT_FLOAT_EQ(layout->preferredHeight(), 10 + 100 + 4 + 50 + 20);
    EXPECT_FLOAT_EQ(layout->preferredWidth(), 5 + 200 + 5);
    layout->LayoutNow();
    // Positions are centres measured from the top left, with y downwards negative. For a, x is 5 +
    // 100 = 105 and y is -(10 + 50) = -60. For b, y is -(10 + 100 + 4 + 25) = -139.
    EXPECT_EQ(a->GetComponent<RectTransform>()->anchoredPosition, (Vector2{105, -60}));
    EXPECT_EQ(b->GetComponent<RectTransform>()->anchoredPosition, (Vector2{105, -139}));

    auto* rt = list->GetComponent<RectTransform>();
    // The layout places children without sizing the list itself, whose height was given as 0, so
    // the test applies the preferred 184.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, layout->preferredHeight());
    EXPECT_FLOAT_EQ(rt->rect().height, 184);
}

TEST_F(UiWidgets, StretchedRectFollowsItsParent) {
    auto* parent = GameObject::Create("parent");
    parent->AddComponent<RectTransform>()->sizeDelta = {400, 200};
    auto* child = GameObject::Create("child", parent->transform())->AddComponent<RectTransform>();
    child->anchorMin = {0, 0};
    child->anchorMax = {1, 1};
    // With the anchors on the parent's corners, sizeDelta is added to the parent's size: 400 - 20
    // = 380 and 200 - 10 = 190. The rectangle is measured from its centre, hence x = -190.
    child->sizeDelta = {-20, -10};
    Rect r = child->rect();
    EXPECT_FLOAT_EQ(r.width, 380);
    EXPECT_FLOAT_EQ(r.height, 190);
    EXPECT_FLOAT_EQ(r.x, -190);
    // A fixed width has to be expressed against the same anchors, so the delta becomes 100 - 400 =
    // -300.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(child->rect().width, 100);
}

TEST_F(UiWidgets, AnimationAndSoundsPlayForTheirLengthOnTheEngineClock) {
    auto* go = GameObject::Create("fx");
    auto* anim = go->AddComponent<Animation>();
    EXPECT_FALSE(anim->Play()) << "no clip";
    // Play without a name uses clip, while a name is looked up in clips. The third value of idle
    // makes it loop, which is why it still plays after 5 seconds although it is 1 second long.
    anim->clip = std::make_shared<AnimationClip>(AnimationClip{"pop", 0.5f});
    anim->clips = {std::make_shared<AnimationClip>(AnimationClip{"idle", 1.0f, true})};
    EXPECT_TRUE(anim->Play());
    Engine::StepSeconds(0.45);
    EXPECT_TRUE(anim->isPlaying());
    // The total is now 0.55 seconds, past the clip's 0.5.
    Engine::StepSeconds(0.1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play("idle"));
    Engine::StepSeconds(5);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    // Deactivating the object ends the looping clip, and Play is refused until the object is
    // active again.
    go->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play());
    go->SetActive(true);

    auto* source = go->AddComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>(AudioClip{"theme", 2});
    source->Play();
    source->PlayOneShot(std::make_shared<AudioClip>(AudioClip{"click", 0.1f}), 0.5f);
    Engine::StepSeconds(1);
    EXPECT_TRUE(source->isPlaying());
    // At 2.1 seconds the 2-second clip has ended. The one-shot ended long before, yet its entry
    // stays in oneShots as a record of what was played and how loud.
    Engine::StepSeconds(1.1);
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(source->oneShots.size(), 1u);
    EXPECT_EQ(source->oneShots[0].clip->name, "click");
    EXPECT_FLOAT_EQ(source->oneShots[0].volumeScale, 0.5f);
}
