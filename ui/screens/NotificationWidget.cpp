/*
 * Keeps a badge in step with its source, which is either a bound handler or a set of child
 * widgets. A handler's event replays the visuals mapped to its entry names, while a child's event
 * recomputes the default visual. Both paths end by raising OnNotificationStatusChange, which makes
 * a listening parent recompute in turn, so a change climbs the tree one level at a time.
 */
#include "ui/screens/NotificationWidget.h"

#include "engine/Log.h"

void NotificationWidget::NotificationUILinker::Play() const {
    if (_pin) _pin->SetActive(true);
    if (_tweener) _tweener->PlayForward();
}

void NotificationWidget::NotificationUILinker::Stop() const {
    if (_pin) _pin->SetActive(false);
    // A tweener still at its origin has nothing to stop.
    if (_tweener && _tweener->Progression() != TweenUIBase::ProgressionType::Origin) _tweener->StopTweener();
}

engine::Delegate<void(NotificationsHandler*)> NotificationWidget::HandlerCallback() {
    // Built afresh on each call; removal relies on two delegates bound to the same object and
    // method comparing equal.
    return engine::Delegate<void(NotificationsHandler*)>::Bind(
        this, &NotificationWidget::OnNotificationsChangeEventHandler);
}

engine::Delegate<void()> NotificationWidget::ChildCallback() {
    return engine::Delegate<void()>::Bind(this,
                                          &NotificationWidget::UpdateNotificationStatusBasedOnListeners);
}

void NotificationWidget::Awake() {
    KorvUI::Awake();
    for (const auto& child : _notificationWidgetToListen)
        if (child) Subscribe(child.get());
}

void NotificationWidget::Subscribe(NotificationWidget* child) {
    // Once per child, however often the scene and code name it.
    child->OnNotificationStatusChange -= ChildCallback();
    child->OnNotificationStatusChange += ChildCallback();
}

void NotificationWidget::OnDestroy() {
    // Read before _leaving is set, because from then on HasNotifications answers false and the
    // parents would never be told.
    const bool had = HasNotifications();
    _leaving = true;
    if (auto handler = _notificationHandler.lock()) handler->OnNotificationUpdateStatus -= HandlerCallback();
    _notificationHandler.reset();
    for (const auto& child : _notificationWidgetToListen)
        if (child) child->OnNotificationStatusChange -= ChildCallback();
    // Emptied only after the loop above has unsubscribed from each living child.
    _notificationWidgetToListen.clear();
    _hasNotifications = false;
    // Parents count this widget as without badge from now on.
    if (had) OnNotificationStatusChange.Invoke();
    // Must follow the Invoke above, which needs the parents still subscribed.
    OnNotificationStatusChange.Clear();
    KorvUI::OnDestroy();
}

bool NotificationWidget::HasNotifications() const {
    if (_leaving) return false;
    if (_hasNotifications) return true;
    // A bound handler's answer is final: children are asked only when there is none.
    if (auto handler = _notificationHandler.lock()) return handler->GetNotificationsCount() > 0;
    for (const auto& child : _notificationWidgetToListen)
        if (child && child->HasNotifications()) return true;
    return false;
}

void NotificationWidget::SetNotificationsHandler(const std::shared_ptr<NotificationsHandler>& handler) {
    if (_leaving) return;
    // The previous handler is released first, otherwise its events would go on redrawing this
    // badge with its own entries.
    if (auto old = _notificationHandler.lock()) old->OnNotificationUpdateStatus -= HandlerCallback();
    _notificationHandler = handler;
    if (!handler) return;
    handler->OnNotificationUpdateStatus += HandlerCallback();
    // Shows the handler's present entries at once instead of waiting for its next event.
    OnNotificationsChangeEventHandler(handler.get());
}

void NotificationWidget::ManualUpdate() {
    KorvUI::ManualUpdate();
    if (auto handler = _notificationHandler.lock()) OnNotificationsChangeEventHandler(handler.get());
}

void NotificationWidget::AddWidgetToListen(NotificationWidget* widget) {
    if (!widget || !widget->IsAlive() || _leaving) return;
    // Adding the same widget twice leaves two list entries but one subscription, and the status is
    // the same, as the search stops at the first badge.
    _notificationWidgetToListen.emplace_back(widget);
    Subscribe(widget);
    UpdateNotificationStatusBasedOnListeners();
}

void NotificationWidget::PlayDefault() {
    _hasNotifications = true;
    _defaultUILinker.Play();
    OnNotificationStatusChange.Invoke();
}

void NotificationWidget::StopDefault() {
    _hasNotifications = false;
    _defaultUILinker.Stop();
    OnNotificationStatusChange.Invoke();
}

void NotificationWidget::OnNotificationsChangeEventHandler(NotificationsHandler* handler) {
    if (_leaving) return;
    // Everything is cleared before matching entries play, so a visual whose entry has left the
    // handler goes dark. With only "A" mapped and a handler holding "A" and "B", "A" plays and "B"
    // shows nothing, though HasNotifications still counts it through the handler.
    _hasNotifications = false;
    for (const auto& entry : _notificationMap) entry._uiLinker.Stop();
    if (handler)
        if (const auto* list = handler->GetNotifications())
            for (const auto& notification : *list)
                if (const auto* linker = GetNotificationIndexLinker(notification->Name())) {
                    _hasNotifications = true;
                    linker->_uiLinker.Play();
                }
    OnNotificationStatusChange.Invoke();
}

void NotificationWidget::UpdateNotificationStatusBasedOnListeners() {
    if (_leaving) return;
    // Children gone since they were added read as without badge.
    std::erase_if(_notificationWidgetToListen, [](const auto& child) { return !child; });
    bool any = false;
    for (const auto& child : _notificationWidgetToListen)
        if (child && child->HasNotifications()) {
            any = true;
            break;
        }
    _hasNotifications = any;
    if (any)
        _defaultUILinker.Play();
    else
        _defaultUILinker.Stop();
    // Raised even when the result is unchanged, so widgets must not listen to each other in a
    // circle: the calls would never end.
    OnNotificationStatusChange.Invoke();
}

const NotificationWidget::NotificationIndexLinker* NotificationWidget::GetNotificationIndexLinker(
    const std::string& name) const {
    // With duplicate names the first entry wins. The pointer returned is into _notificationMap and
    // lasts only until that vector is changed.
    for (const auto& entry : _notificationMap)
        if (entry._nameNotification == name) return &entry;
    return nullptr;
}

void NotificationWidget::LogToConsole() const {
    auto handler = _notificationHandler.lock();
    if (!handler) {
        engine::Debug::LogError("Notification Handler is null");
        return;
    }
    const auto* list = handler->GetNotifications();
    if (!list) {
        engine::Debug::Log("No notifications found");
        return;
    }
    std::string text = "Notifications count : " + std::to_string(list->size()) + "\n";
    for (const auto& notification : *list)
        text += notification->Name() +
                (GetNotificationIndexLinker(notification->Name()) ? " --- linker found" : " --- no linker") +
                "\n";
    engine::Debug::Log(text);
}
