#pragma once
// The badge ("new" pin, optionally animated) on menu entries, tabs and tiles. Bound to a
// handler, it plays the visual mapped to each of the handler's entry names; as an aggregate, it
// plays its default visual while any child widget has a badge. Every refresh raises
// OnNotificationStatusChange, so a parent widget follows its children upward.
//
// Handlers and children are held weakly and unsubscribed from when the widget goes; a widget
// that goes tells its parents once more, reading as no badge, so a tab never keeps the badge
// of a tile that no longer exists, nor reads it after it is freed.
#include <memory>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "framework/NotificationsHandler.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TweenUIBase.h"

class NotificationWidget : public KorvUI {
public:
    struct NotificationUILinker {
        engine::Ref<engine::GameObject> _pin;
        engine::Ref<TweenUIBase> _tweener;
        void Play() const;
        void Stop() const;
    };
    struct NotificationIndexLinker {
        std::string _nameNotification;
        NotificationUILinker _uiLinker;
    };

    std::vector<engine::Ref<NotificationWidget>> _notificationWidgetToListen;
    NotificationUILinker _defaultUILinker;
    std::vector<NotificationIndexLinker> _notificationMap;
    bool _hasNotifications = false;
    engine::Event<> OnNotificationStatusChange;

    // Own flag, else any entry of the bound handler (whatever its name), else any child's.
    bool HasNotifications() const;
    void SetNotificationsHandler(const std::shared_ptr<NotificationsHandler>& handler);
    std::shared_ptr<NotificationsHandler> NotificationHandler() const { return _notificationHandler.lock(); }
    void AddWidgetToListen(NotificationWidget* widget);
    void PlayDefault();
    void StopDefault();
    const NotificationIndexLinker* GetNotificationIndexLinker(const std::string& name) const;
    void LogToConsole() const;

    void ManualUpdate() override;
    void Awake() override;
    void OnDestroy() override;

    void OnNotificationsChangeEventHandler(NotificationsHandler* handler);
    void UpdateNotificationStatusBasedOnListeners();

private:
    engine::Delegate<void(NotificationsHandler*)> HandlerCallback();
    engine::Delegate<void()> ChildCallback();
    void Subscribe(NotificationWidget* child);
    std::weak_ptr<NotificationsHandler> _notificationHandler;
    bool _leaving = false;
};
