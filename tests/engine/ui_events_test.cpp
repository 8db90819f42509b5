/*
 * Checks how presses and clicks find their handler, how a toggle group keeps its members
 * exclusive, when an image reports a change, and which values random ranges may return. The event
 * tests build small parent and child trees, send an event to one object and compare the object
 * returned with the calls the handlers recorded. Handlers write into a list owned by the test, so
 * order is checked as well as number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Toggle.h"
#include "engine/ToggleGroup.h"

using namespace engine;

class UiEvents : public testsupport::EngineTest {};

namespace {
// Records each press as its label and the name of the pressed object, so a log entry tells both
// which component ran and which object was chosen.
struct Pressable : Behaviour, IPointerDownHandler {
    std::vector<std::string>* calls = nullptr;
    std::string label;
    bool destroyOwnObject = false;
    void OnPointerDown(const PointerEventData& data) override {
        calls->push_back(label + "@" + data.pointerPress->name());
        // This destroys the component whose method is running, so nothing after it may touch a
        // member.
        if (destroyOwnObject) Object::DestroyImmediate(gameObject());
    }
};
}  // namespace

TEST_F(UiEvents, PointerDownReachesTheNearestObjectWithAnActiveHandler) {
    std::vector<std::string> calls;
    auto* root = GameObject::Create("root");
    auto* tab = GameObject::Create("tab", root->transform());
    auto* caption = GameObject::Create("caption", tab->transform());
    // The list has to be set before any press, because the handler writes through the pointer
    // unchecked. The component is returned so that a test can change it further.
    auto add = [&](GameObject* go, const std::string& label) {
        auto* p = go->AddComponent<Pressable>();
        p->calls = &calls;
        p->label = label;
        return p;
    };
    add(root, "root");
    auto* first = add(tab, "tab1");
    add(tab, "tab2");

    EXPECT_EQ(EventSystem::PointerDown(caption), tab) << "a press on a child reaches the control around it";
    // Both handlers on the chosen object run, in the order they were added, and the search stops
    // there: root is not called.
    EXPECT_EQ(calls, (std::vector<std::string>{"tab1@tab", "tab2@tab"}));

    calls.clear();
    first->set_enabled(false);
    // Index 1 is tab2, the second component added. With both disabled, tab no longer counts as a
    // handler and the search goes on to root.
    tab->GetComponents<Pressable>()[1]->set_enabled(false);
    EXPECT_EQ(EventSystem::PointerDown(caption), root) << "disabled handlers do not count";
    EXPECT_EQ(calls, (std::vector<std::string>{"root@root"}));

    calls.clear();
    tab->SetActive(false);
    // The caption is inactive through its parent. Although root is active and has an enabled
    // handler, the press is not passed up to it.
    EXPECT_EQ(EventSystem::PointerDown(caption), nullptr) << "nothing presses an inactive object";
    EXPECT_EQ(EventSystem::PointerDown(nullptr), nullptr);
    EXPECT_TRUE(calls.empty());

    // A handler that destroys its object leaves the handlers after it unpressed, not dangling.
    auto* doomed = GameObject::Create("doomed");
    // Handler a removes the object during the dispatch, so b must not be reached and the log holds
    // one entry.
    add(doomed, "a")->destroyOwnObject = true;
    add(doomed, "b");
    EventSystem::PointerDown(doomed);
    EXPECT_EQ(calls, (std::vector<std::string>{"a@doomed"}));
}

TEST_F(UiEvents, ToggleGroupKeepsOneToggleOn) {
    auto* go = GameObject::Create("group");
    auto* group = go->AddComponent<ToggleGroup>();
    std::vector<std::string> changes;
    std::vector<Toggle*> toggles;
    for (const char* name : {"a", "b", "c"}) {
        auto* t = GameObject::Create(name, go->transform())->AddComponent<Toggle>();
        t->set_group(group);
        // The name is captured by value because the loop variable is gone by the time the callback
        // runs; the pointer itself refers to a string literal.
        t->onValueChanged +=
            [&changes, name](bool on) { changes.push_back(std::string(name) + (on ? "+" : "-")); };
        toggles.push_back(t);
    }
    toggles[0]->set_isOn(true);
    // Toggle a is on at this point. Pressing b first switches a off, which logs a-, and then logs
    // b+.
    toggles[1]->Press();
    EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+"}))
        << "the others go off before the new one reports";
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));

    changes.clear();
    // A press would normally switch b off, but allowSwitchOff is still false and nothing else is
    // on, so neither the state nor the log changes.
    toggles[1]->Press();
    EXPECT_TRUE(toggles[1]->isOn()) << "the last toggle on stays on";
    EXPECT_TRUE(changes.empty());
    group->allowSwitchOff = true;
    toggles[1]->Press();
    EXPECT_FALSE(group->AnyTogglesOn());

    // A destroyed toggle leaves its group; one moved to no group is on its own again.
    toggles[2]->set_isOn(true);
    // The toggle is destroyed while on. Had the group kept it, the list of active toggles at the
    // end would include a pointer to a dead object.
    Object::DestroyImmediate(toggles[2]->gameObject());
    group->allowSwitchOff = false;
    toggles[0]->set_group(nullptr);
    toggles[0]->set_isOn(true);
    // Toggle a is on but has left the group, so switching b on leaves it alone, and the group
    // reports b only.
    toggles[1]->set_isOn(true);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
}

TEST_F(UiEvents, ImageSpriteChangeRunsDirtyCallbacksAndNativeSizeTakesTheSpritePixels) {
    auto* go = GameObject::Create("image");
    auto* rect = go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<Image>();
    int dirty = 0;
    // The delegate is kept in a variable because the same one has to be handed over again to
    // unregister it.
    Delegate<void()> counter = [&dirty] { ++dirty; };
    image->RegisterDirtyMaterialCallback(counter);
    auto sprite = std::make_shared<Sprite>(Sprite{"portrait", {0, 0, 300, 150}});
    image->set_sprite(sprite);
    image->set_sprite(sprite);
    EXPECT_EQ(dirty, 1) << "only a change marks the material dirty";
    image->UnregisterDirtyMaterialCallback(counter);
    // This is a real change, from a sprite to none, so only the unregistering keeps the count at
    // 1.
    image->set_sprite(nullptr);
    EXPECT_EQ(dirty, 1);

    image->SetNativeSize();  // no sprite: nothing
    EXPECT_EQ(rect->sizeDelta, (Vector2{100, 100}));
    image->sprite = sprite;
    image->SetNativeSize();
    // The expected 300 x 150 is the width and height of the sprite's rectangle.
    EXPECT_EQ(rect->rect().width, 300);
    EXPECT_EQ(rect->rect().height, 150);
}

TEST_F(UiEvents, RandomRangesIncludeBothEndsOfAFloatRangeAndExcludeTheTopOfAWholeOne) {
    Random::InitState(7);
    // A range with equal ends returns that value, for whole numbers too, where excluding the top
    // would otherwise leave nothing to choose.
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(Random::Range(3, 3), 3);
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        // The ends are given in reverse on purpose; results must still lie from 0 to 5, both
        // allowed.
        const float f = Random::Range(5.0f, 0.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 5.0f);
        const int n = Random::Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        // The largest whole number allowed is 2. With even odds, missing it in 2000 draws has a
        // chance of (2/3)^2000, practically nil, and the fixed seed makes the run repeatable.
        sawTop = sawTop || n == 2;
    }
    EXPECT_TRUE(sawTop);
}

namespace {
struct Tappable : Behaviour, IPointerClickHandler {
    int taps = 0;
    void OnPointerClick(const PointerEventData&) override { ++taps; }
};
}  // namespace

TEST_F(UiEvents, AClickReachesClickHandlersOnlyNotPressHandlers) {
    auto* image = GameObject::Create("image");
    auto* glyph = GameObject::Create("glyph", image->transform());
    auto* tap = image->AddComponent<Tappable>();
    std::vector<std::string> calls;
    auto* press = glyph->AddComponent<Pressable>();
    press->calls = &calls;
    // The glyph handles presses but not clicks, so the click moves on to its parent.
    EXPECT_EQ(EventSystem::PointerClick(glyph), image) << "past the child that only takes presses";
    EXPECT_EQ(tap->taps, 1);
    EXPECT_TRUE(calls.empty());
    // The search goes upwards only: the press handler on the child below is not considered, and
    // the image has no parent to turn to.
    EXPECT_EQ(EventSystem::PointerDown(image), nullptr) << "the image takes no press";
    image->SetActive(false);
    EXPECT_EQ(EventSystem::PointerClick(glyph), nullptr);
    EXPECT_EQ(tap->taps, 1);
}
