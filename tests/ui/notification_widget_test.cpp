// Badge widgets: handler-bound visuals by exact name, aggregates of child widgets, the event
// after each refresh, and widgets or children that go while badged.
#include <gtest/gtest.h>

#include <memory>

#include "GameTest.h"
#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "framework/Notification.h"
#include "framework/NotificationsHandler.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

using engine::GameObject;

// Widgets built here are roots with no canvas or scene around them, so a pin's activeSelf alone
// tells whether its visual is on, whatever its ancestors do.
class NotificationWidgetTest : public testsupport::GameTest {
protected:
    // A widget whose pin (its default visual, and the visual of each mapped name) is a child.
    NotificationWidget* Widget(const std::string& name, std::vector<std::string> mapped = {}) {
        // Each pin is switched off before the test acts, so a pin found active later was turned on
        // by the widget or by the test itself. The empty second member of a mapped linker means it
        // has no tween.
        auto* go = GameObject::Create(name);
        auto* widget = go->AddComponent<NotificationWidget>();
        auto* pin = GameObject::Create("pin", go->transform());
        pin->SetActive(false);
        widget->_defaultUILinker._pin = pin;
        for (auto& n : mapped)
            widget->_notificationMap.push_back({n, {GameObject::Create(n, go->transform()), {}}});
        for (auto& entry : widget->_notificationMap) entry._uiLinker._pin->SetActive(false);
        return widget;
    }
    static bool Pin(NotificationWidget* w) { return w->_defaultUILinker._pin->activeSelf(); }
    // The lookup result is dereferenced unchecked: pass only names that were given to Widget() as
    // mapped.
    static bool Mapped(NotificationWidget* w, const std::string& name) {
        return w->GetNotificationIndexLinker(name)->_uiLinker._pin->activeSelf();
    }
    static void Add(NotificationsHandler& h, const std::string& name) {
        h.AddNotification(std::make_shared<Notification>(name));
    }
};

TEST_F(NotificationWidgetTest, AHandlerShowsOnlyExactlyMappedNamesYetAnyEntryCountsForItsParent) {
    auto handler = std::make_shared<NotificationsHandler>();
    NotificationWidget* tile = Widget("tile", {"secretscene"});
    NotificationWidget* tab = Widget("tab");
    tab->AddWidgetToListen(tile);
    int events = 0;
    // Subscribed before the handler is bound, so the refresh made by the binding itself is
    // counted.
    tile->OnNotificationStatusChange += engine::Delegate<void()>([&] { ++events; });
    tile->SetNotificationsHandler(handler);
    EXPECT_EQ(events, 1) << "binding refreshes at once";
    EXPECT_FALSE(tile->HasNotifications());

    // Neither name is in the map, the second by case alone. _hasNotifications tracks visuals while
    // HasNotifications() also asks the handler, so the two differ here, and the parent follows the
    // second.
    Add(*handler, "iapPromo");
    Add(*handler, "SecretScene");
    EXPECT_FALSE(Mapped(tile, "secretscene")) << "names are matched exactly";
    EXPECT_FALSE(tile->_hasNotifications);
    EXPECT_TRUE(tile->HasNotifications()) << "the handler holds entries";
    EXPECT_TRUE(Pin(tab));
    EXPECT_FALSE(Pin(tile)) << "the default visual is not the handler's";

    Add(*handler, "secretscene");
    EXPECT_TRUE(Mapped(tile, "secretscene"));
    // The unmapped entries go first, so the last removal both hides the mapped visual and empties
    // the handler. The counter is reset after them to count that removal alone.
    handler->RemoveNotification("iapPromo");
    handler->RemoveNotification("SecretScene");
    events = 0;
    handler->RemoveNotification("secretscene");
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(Mapped(tile, "secretscene"));
    EXPECT_FALSE(tile->HasNotifications());
    EXPECT_FALSE(Pin(tab));

    // ManualUpdate refreshes from the handler; PlayDefault and StopDefault drive the pin.
    tile->GetNotificationIndexLinker("secretscene")->_uiLinker._pin->SetActive(true);
    // The pin was switched on by hand while the handler is empty, so the refresh has something to
    // correct.
    tile->ManualUpdate();
    EXPECT_FALSE(Mapped(tile, "secretscene"));
    // The handler is still empty: the badge now comes from the default visual alone, and the
    // parent must count that too.
    tile->PlayDefault();
    EXPECT_TRUE(Pin(tile) && tile->HasNotifications() && Pin(tab));
    tile->StopDefault();
    EXPECT_FALSE(Pin(tile) || Pin(tab));
}

TEST_F(NotificationWidgetTest, ATabOfTenTilesKeepsItsBadgeUntilTheLastTilesGoes) {
    NotificationWidget* tab = Widget("tab");
    std::vector<std::shared_ptr<NotificationsHandler>> handlers;
    // One handler per tile, so that a single tile can lose its entry while another keeps its own.
    for (int i = 0; i < 10; ++i) {
        handlers.push_back(std::make_shared<NotificationsHandler>());
        NotificationWidget* tile = Widget("tile" + std::to_string(i), {"Unlocked"});
        tile->SetNotificationsHandler(handlers.back());
        tab->AddWidgetToListen(tile);
    }
    // A null widget is refused, which keeps the list at the ten tiles.
    tab->AddWidgetToListen(nullptr);
    EXPECT_EQ(tab->_notificationWidgetToListen.size(), 10u);
    EXPECT_FALSE(Pin(tab));
    Add(*handlers[2], "Unlocked");
    Add(*handlers[7], "Unlocked");
    EXPECT_TRUE(Pin(tab));
    // Tile 7 still holds an entry, so the tab must look at all its tiles again and not just follow
    // the one that changed.
    handlers[2]->ClearNotifications();
    EXPECT_TRUE(Pin(tab));
    // Subscribed late: the earlier refreshes are left out, and the count of 1 belongs to the last
    // clear.
    int events = 0;
    tab->OnNotificationStatusChange += engine::Delegate<void()>([&] { ++events; });
    handlers[7]->ClearNotifications();
    EXPECT_FALSE(Pin(tab));
    EXPECT_FALSE(tab->HasNotifications());
    EXPECT_EQ(events, 1);
}

TEST_F(NotificationWidgetTest, ATileDestroyedWhileBadgedTakesItsBadgeAwayAndIsNeverReadAgain) {
    auto handler = std::make_shared<NotificationsHandler>();
    NotificationWidget* tab = Widget("tab");
    NotificationWidget* tile = Widget("tile", {"Unlocked"});
    tile->SetNotificationsHandler(handler);
    tab->AddWidgetToListen(tile);
    Add(*handler, "Paid");  // not mapped: no visual on the tile, yet a badge for the tab
    ASSERT_TRUE(Pin(tab));
    ASSERT_FALSE(tile->_hasNotifications);

    // The tab must react inside Destroy, before the step below frees the tile. The checks stand
    // between the two for that reason.
    engine::Object::Destroy(tile->gameObject());
    EXPECT_FALSE(Pin(tab)) << "the tab heard the tile go";
    EXPECT_FALSE(tab->HasNotifications());
    engine::Engine::Step();     // the tile's memory is gone now
    Add(*handler, "Unlocked");  // its handler no longer calls it
    // A forced refresh goes through the listened widgets, so an entry left for the freed tile
    // would be read here.
    tab->UpdateNotificationStatusBasedOnListeners();
    EXPECT_TRUE(tab->_notificationWidgetToListen.empty());
    EXPECT_FALSE(Pin(tab));

    // A parent that goes leaves its children's events too.
    NotificationWidget* other = Widget("other");
    NotificationWidget* parent = Widget("parent");
    parent->AddWidgetToListen(other);
    engine::Object::Destroy(parent->gameObject());
    engine::Engine::Step();
    // PlayDefault raises the child's event. Had the destroyed parent stayed subscribed, the call
    // would run on freed memory.
    other->PlayDefault();
    EXPECT_TRUE(other->HasNotifications());
}

TEST_F(NotificationWidgetTest, StoppingAVisualWhoseTweenIsAtItsOriginOnlyHidesThePin) {
    auto* go = GameObject::Create("badge");
    go->AddComponent<engine::CanvasGroup>();
    auto* tween = go->AddComponent<TweenUICanvasGroupAlpha>();
    auto* pin = GameObject::Create("pin", go->transform());
    NotificationWidget::NotificationUILinker linker{pin, tween};
    // The tween has not been played and stands at its origin, so there is nothing to run back and
    // hiding the pin is enough.
    linker.Stop();
    EXPECT_FALSE(pin->activeSelf());
    EXPECT_FALSE(tween->_stopRequested);

    linker.Play();
    EXPECT_TRUE(pin->activeSelf());
    // Set by hand, so no frames have to pass for the tween to count as away from its origin.
    tween->_progressionType = TweenUIBase::ProgressionType::Destination;
    linker.Stop();
    EXPECT_TRUE(tween->_stopRequested) << "a tween away from its origin is asked to stop";
}
