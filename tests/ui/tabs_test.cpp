/*
 * Checks that a group of tabs keeps one tab selected and one page shown, whichever way a tab is
 * chosen. The Tabs fixture builds tabs, pages and captions under one TabsWidget and has their
 * events append to a shared list of strings, so a test can compare the exact order of deselecting,
 * hiding, showing and selecting. ItemsPage adds frame-by-frame routines to a page to test how they
 * start, stop and restart. The last tests cover page badges and the two toggle widgets on their
 * own, without a built group.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/EventSystem.h"
#include "engine/Random.h"
#include "engine/RichText.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/ToggleExtended.h"
#include "ui/toolkit/ToggleWidget.h"
#include "ui/toolkit/UI_SelectionWindow.h"

using namespace engine;
using State = KorvUI::DisplayStateAttribute;
using Calls = std::vector<std::string>;

namespace {
// A page whose items appear one a frame on show and go all at once on hide.
struct ItemsPage : UI_SelectionWindow {
    // Left null when a test does not care about status updates. Build points it at the fixture's
    // list so that page and tab events share one order.
    Calls* calls = nullptr;
    std::vector<Ref<GameObject>> items;
    void UpdateNotificationStatus() override {
        if (calls) calls->push_back(gameObject()->name() + ".status");
    }
    Routine ShowItemsCoroutine() override {
        // Everything is switched off before the first wait, so this part takes effect inside the
        // call that shows the page. Each later frame then switches on one item: three items need
        // three frames.
        for (auto& item : items) item->SetActive(false);
        for (auto& item : items) {
            co_await NextFrame{};
            // The item is checked again after the wait because it may have been destroyed during
            // the frame.
            if (item) item->SetActive(true);
        }
    }
    Routine HideItemsCoroutine() override {
        for (auto& item : items)
            if (item) item->SetActive(false);
        co_return;
    }
};
}  // namespace

class Tabs : public testsupport::GameTest {
protected:
    // A group of tabs under one widget; each tab has a page and a caption. Built inactive and
    // woken together, as a scene is.
    void Build(const std::vector<std::string>& ids, const std::vector<bool>& selected = {}) {
        auto* root = GameObject::Create("tabs");
        // Keeping the root inactive delays the waking of the group and tabs until their fields are
        // set. The tabs join the group on waking, so activating the root has to come last.
        root->SetActive(false);
        group = root->AddComponent<TabsWidget>();
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string& id = ids[i];
            auto* page = GameObject::Create("page" + id)->AddComponent<ItemsPage>();
            page->calls = &calls;
            // Pages stay active when hidden, which lets them run their hide routine. The end of
            // the items test shows what happens with the default.
            page->_deactivateObjectByDefaultOnHide = false;
            auto* go = GameObject::Create(id, root->transform());
            go->AddComponent<ImageExtended>();
            auto* tab = go->AddComponent<TabButton>();
            tab->_id = id;
            tab->_selected = i < selected.size() && selected[i];
            tab->_windowToDisplay = page;
            // The link goes both ways: the tab needs its page to show it, and the page needs its
            // tab for Select().
            page->SetTabButton(tab);
            tab->_textLabel = GameObject::Create("caption", go->transform())->AddComponent<RichText>();
            // The id is captured by value because the handlers run long after this loop has
            // finished.
            tab->_onSelectEvent += [this, id] { calls.push_back(id + ".selected"); };
            tab->_onDeselectEvent += [this, id] { calls.push_back(id + ".deselected"); };
            page->OnShowEvent += [this, id](KorvUI*) { calls.push_back("page" + id + ".show"); };
            page->OnHideEvent += [this, id](KorvUI*) { calls.push_back("page" + id + ".hide"); };
            tabs.push_back(tab);
            pages.push_back(page);
        }
        group->OnButtonSelectEvent += [this](TabButton* b) { calls.push_back("group:" + b->ID()); };
        root->SetActive(true);
    }

    TabsWidget* group = nullptr;
    std::vector<TabButton*> tabs;
    std::vector<ItemsPage*> pages;
    Calls calls;
};

TEST_F(Tabs, SelectingATabDeselectsTheOthersBeforeItsPageShows) {
    Build({"A", "B", "C"});
    EXPECT_EQ(group->_buttonList.size(), 3u) << "tabs join their group when they wake";
    tabs[1]->SelectTab();
    // The other tabs go first, in list order, each hiding its page, updating the page's status and
    // raising its deselect event. Only then does the group announce B, and B's own event comes
    // last, when its page is already shown.
    EXPECT_EQ(calls, (Calls{"pageA.hide", "pageA.status", "A.deselected", "pageC.hide", "pageC.status",
                            "C.deselected", "group:B", "pageB.show", "pageB.status", "B.selected"}));
    EXPECT_EQ(tabs[1]->Image()->SpriteID(), UISprite::Button_On);
    EXPECT_EQ(tabs[0]->Image()->SpriteID(), UISprite::Button_Off);

    // The selected tab again: the others are deselected again, its shown page refreshes.
    calls.clear();
    tabs[1]->SelectTab();
    // Compared with the first selection only the hide and show entries are gone, since no page
    // changes state. Status updates and tab events are still raised.
    EXPECT_EQ(calls, (Calls{"pageA.status", "A.deselected", "pageC.status", "C.deselected", "group:B",
                            "pageB.status", "B.selected"}));

    // By id: exact match only; an unknown id changes nothing.
    calls.clear();
    group->SelectButton("c");
    EXPECT_TRUE(calls.empty());
    group->SelectButton("C");
    EXPECT_TRUE(tabs[2]->IsSelected());
    EXPECT_FALSE(tabs[1]->IsSelected());
}

TEST_F(Tabs, StayExclusiveThroughAnySequenceOfPresses) {
    Build({"A", "B", "C", "D"});
    tabs[3]->gameObject()->SetActive(false);  // a tab that cannot be selected
    // A fixed seed makes the random sequence repeat from run to run, so a failing press number can
    // be reproduced.
    Random::InitState(5);
    TabButton* last = nullptr;
    for (int press = 0; press < 200; ++press) {
        // The upper bound is exclusive, so this gives 0 to 3, a valid index into the four tabs.
        const int index = Random::Range(0, 4);
        TabButton* tab = tabs[index];
        switch (Random::Range(0, 3)) {
            case 0:
                EventSystem::PointerDown(tab->_textLabel->gameObject());
                break;  // a tap on the caption
            case 1:
                group->SelectButton(tab->ID());
                break;
            default:
                pages[index]->Select();
                break;
        }
        // This is the test's own model of the right answer. Pressing the inactive tab D leaves it
        // alone, so the tab chosen before must still be selected afterwards.
        if (tab->gameObject()->activeInHierarchy()) last = tab;
        // Stepping only on every seventh press checks the rule both between presses within one
        // frame and across frames.
        if (press % 7 == 0) Engine::Step();
        int selected = 0;
        int shown = 0;
        for (size_t i = 0; i < tabs.size(); ++i) {
            selected += tabs[i]->IsSelected();
            shown += pages[i]->DisplayState() == State::SHOWN;
            ASSERT_EQ(tabs[i]->IsSelected(), tabs[i] == last) << "press " << press;
            ASSERT_EQ(pages[i]->DisplayState() == State::SHOWN, tabs[i] == last) << "press " << press;
        }
        // Until an active tab has been pressed nothing may be selected, hence the expected count
        // of 0 while last is null.
        ASSERT_EQ(selected, last ? 1 : 0);
        ASSERT_EQ(shown, selected);
    }
    EXPECT_NE(last, nullptr);
}

TEST_F(Tabs, TabsMarkedSelectedSelectThemselvesAtStartInOrder) {
    Build({"A", "B"}, {true, true});
    Engine::Step();
    // Both tabs carry the mark, and A selects itself before B, so B wins and the group still ends
    // with a single selection.
    EXPECT_FALSE(tabs[0]->IsSelected()) << "the second selection deselects the first";
    EXPECT_TRUE(tabs[1]->IsSelected());
    EXPECT_EQ(pages[0]->DisplayState(), State::HIDDEN);
    EXPECT_EQ(pages[1]->DisplayState(), State::SHOWN);
}

TEST_F(Tabs, CaptionInCapitalsAndBoldWhileSelected) {
    Build({"A", "B"});
    tabs[0]->set_Text("Saison été");
    // Accented letters must be capitalised too, which a conversion limited to ASCII would miss.
    EXPECT_EQ(tabs[0]->Text(), "SAISON ÉTÉ");
    tabs[0]->_automaticBoldOnSelect = true;
    tabs[0]->SelectTab();
    EXPECT_EQ(tabs[0]->_textLabel->fontStyle, FontStyles::Bold);
    tabs[1]->SelectTab();
    EXPECT_EQ(tabs[0]->_textLabel->fontStyle, FontStyles::Normal);
    EXPECT_EQ(tabs[1]->_textLabel->fontStyle, FontStyles::Normal) << "only with the option";

    // This tab has none of its optional links. Setting a text without a caption is dropped, so
    // reading it back gives an empty string, and selecting still works.
    auto* bare = GameObject::Create("bare")->AddComponent<TabButton>();
    bare->set_Text("x");
    EXPECT_EQ(bare->Text(), "");
    bare->SelectTab();  // no group, page, image or caption
    EXPECT_TRUE(bare->IsSelected());
}

TEST_F(Tabs, PageItemsRoutineShowsAndHidesItsItems) {
    Build({"A", "B"});
    auto* page = pages[0];
    for (int i = 0; i < 3; ++i) page->items.push_back(GameObject::Create("item", page->transform()));
    auto activeItems = [&] {
        int n = 0;
        for (auto& item : page->items) n += item->activeSelf();
        return n;
    };
    tabs[0]->SelectTab();
    EXPECT_EQ(activeItems(), 0) << "items come in one a frame";
    Engine::Step();
    EXPECT_EQ(activeItems(), 1);
    Engine::StepFrames(2);
    EXPECT_EQ(activeItems(), 3);

    tabs[1]->SelectTab();
    EXPECT_EQ(activeItems(), 0) << "hiding the page hides its items";

    // Reselecting the shown tab midway restarts the show routine instead of running two.
    tabs[0]->SelectTab();
    Engine::Step();
    // One item is on at this point. The restart switches it off, and two frames bring back two
    // items. Had the old routine kept running, it would have added the third item in the same two
    // frames, giving 3.
    tabs[0]->SelectTab();
    EXPECT_EQ(activeItems(), 0);
    Engine::StepFrames(2);
    EXPECT_EQ(activeItems(), 2);

    // A page that deactivates on hide cannot run its hide routine: its status still runs.
    auto* plain = GameObject::Create("plain")->AddComponent<ItemsPage>();
    plain->calls = &calls;
    calls.clear();
    plain->Hide();
    EXPECT_FALSE(plain->gameObject()->activeSelf());
    EXPECT_EQ(calls, (Calls{"plain.status"}));
}

TEST_F(Tabs, PageBadgeEntries) {
    auto* page = GameObject::Create("page")->AddComponent<UI_SelectionWindow>();
    // Each true adds one entry and each false removes one: two calls with true give 2, and one
    // with false leaves 1.
    page->TriggerOnNotificationChangeEvent(true);
    page->TriggerOnNotificationChangeEvent(true);
    EXPECT_EQ(page->NotificationHandler()->GetNotificationsCount(), 2);
    page->TriggerOnNotificationChangeEvent(false);
    EXPECT_EQ(page->NotificationHandler()->GetNotificationsCount(), 1);
    page->Select();  // no tab: nothing
}

TEST_F(Tabs, ToggleWidgetRaisesOnEverySetButNotOnInit) {
    auto* go = GameObject::Create("sound");
    auto* widget = go->AddComponent<ToggleWidget>();
    auto* on = GameObject::Create("on", go->transform());
    auto* off = GameObject::Create("off", go->transform());
    widget->_statusOn = on;
    widget->_statusOff = off;
    Calls events;
    widget->OnEvent +=
        [&] { events.push_back(std::string("on:") + (on->activeSelf() ? "shown" : "hidden")); };
    widget->OffEvent += [&] { events.push_back("off"); };

    // Setting the value it already has still raises the event. The click then flips it to off, and
    // Init(true) turns it on again silently, which is why only two events are expected.
    widget->set_IsOn(true);  // already on
    widget->UI_Click();
    widget->Init(true);
    EXPECT_EQ(events, (Calls{"on:shown", "off"})) << "listeners see the old visuals; Init raises nothing";
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    // One status object missing: the visuals stay as they are.
    widget->_statusOff = nullptr;
    // The value and the visuals can part here: IsOn becomes false while the "on" object stays
    // active.
    widget->Init(false);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(widget->IsOn());

    auto* toggle = GameObject::Create("fx")->AddComponent<ToggleExtended>();
    Calls changes;
    toggle->onValueChanged += [&](bool v) { changes.push_back(v ? "true" : "false"); };
    // The toggle starts off, so the two switches report true and then false.
    toggle->Switch();
    toggle->Switch();
    EXPECT_EQ(changes, (Calls{"true", "false"}));
}
