#pragma once
// Base of a tab page: a screen with a list of items, its own badge list, and an items routine
// that runs each time the page is shown or hidden. Show and Hide recompute the badge state and
// restart their items routine even when the screen base ignored the call (the page was already
// in that state), so reselecting a tab refreshes its page. A page whose object is inactive
// cannot start its routine (the engine says why); the badge state is still recomputed.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/NotificationsHandler.h"
#include "ui/toolkit/KorvUI.h"

class TabButton;

class UI_SelectionWindow : public KorvUI {
public:
    std::string _itemTemplate;  // resource path of the template of one item
    engine::Ref<engine::Transform> _parentItem;
    std::shared_ptr<NotificationsHandler> _notificationHandler;
    engine::Ref<::TabButton> _tabButton;
    engine::Ref<engine::GameObject> _buttonToScroll;
    bool _hasNotifications = false;

    void Awake() override;
    void Show() override;
    void Hide() override;

    // The routines that show and hide the page's items; the base waits one frame.
    virtual engine::Routine ShowItemsCoroutine();
    virtual engine::Routine HideItemsCoroutine();
    // Rebuilds the items from the data; the base has none.
    virtual void UpdateList(const std::vector<std::any>& /*data*/) {}
    // Recomputes _hasNotifications; the base has nothing to count.
    virtual void UpdateNotificationStatus() {}

    const std::shared_ptr<NotificationsHandler>& NotificationHandler() const { return _notificationHandler; }
    bool HasNotifications() const { return _hasNotifications; }
    ::TabButton* TabButton() const { return _tabButton.get(); }
    void SetTabButton(::TabButton* tab) { _tabButton = tab; }
    // Selects this page through its tab, when it has one.
    void Select();
    // Adds (true) or removes (false) one badge entry named "default".
    void TriggerOnNotificationChangeEvent(bool status);
};
