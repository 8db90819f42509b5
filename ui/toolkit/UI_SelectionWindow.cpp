/*
 * Runs a tab page's show and hide steps: the base screen call, the badge recount, then a named
 * items routine. Derived pages can override the routines and the recount, while Select goes
 * through the page's tab.
 */
#include "ui/toolkit/UI_SelectionWindow.h"

#include "framework/Notification.h"
#include "ui/toolkit/TabButton.h"

namespace {
constexpr const char* kShowItems = "ShowItemsCoroutine";
constexpr const char* kHideItems = "HideItemsCoroutine";
}  // namespace

void UI_SelectionWindow::Awake() {
    KorvUI::Awake();
    _notificationHandler = std::make_shared<NotificationsHandler>();
}

void UI_SelectionWindow::Show() {
    KorvUI::Show();
    // The base call may end the page's life; nothing more is started on a dead one.
    if (!IsAlive()) return;
    UpdateNotificationStatus();
    StartCoroutine(kShowItems, ShowItemsCoroutine());
}

void UI_SelectionWindow::Hide() {
    KorvUI::Hide();
    if (!IsAlive()) return;
    UpdateNotificationStatus();
    StartCoroutine(kHideItems, HideItemsCoroutine());
}

engine::Routine UI_SelectionWindow::ShowItemsCoroutine() {
    co_await engine::NextFrame{};
}

engine::Routine UI_SelectionWindow::HideItemsCoroutine() {
    co_await engine::NextFrame{};
}

void UI_SelectionWindow::Select() {
    if (_tabButton) _tabButton->SelectTab();
}

void UI_SelectionWindow::TriggerOnNotificationChangeEvent(bool status) {
    // Null until Awake makes the handler; badge changes before that are dropped.
    if (!_notificationHandler) return;
    if (status)
        _notificationHandler->AddNotification(std::make_shared<Notification>("default"));
    else
        _notificationHandler->RemoveNotification("default");
}
