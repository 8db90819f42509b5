#include "ui/screens/UI_AlbumSecretScenesSeasonWindow.h"

#include <memory>

#include "engine/EventSystem.h"
#include "engine/LayoutGroup.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/RectTransformUtility.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "story/SecretScene.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/TabButton.h"

void UI_AlbumSecretScenesSeasonWindow::UpdateList(const std::vector<std::any>& data) {
    std::vector<std::shared_ptr<SecretScene>> scenes;
    for (const auto& item : data) {
        const auto* scene = std::any_cast<std::shared_ptr<SecretScene>>(&item);
        if (!scene || !*scene) {
            if (ConsoleLog::EnableErrorLogs())
                engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                              "Data is not an array of secret scenes"));
            return;
        }
        scenes.push_back(*scene);
    }
    for (const auto& scene : scenes) {
        if (UI_ItemSecretSceneButton* tile = GetItem(scene->Name())) {
            tile->SetData(scene);
            continue;
        }
        if (_itemTemplate.empty() || !engine::Prefab::Exists(_itemTemplate)) continue;
        engine::GameObject* go = engine::Prefab::Instantiate(_itemTemplate, _parentItem.get());
        auto* tile = go ? go->GetComponent<UI_ItemSecretSceneButton>() : nullptr;
        if (!tile) {
            if (go) engine::Object::Destroy(go);
            continue;
        }
        go->set_name(scene->Name());
        tile->SetData(scene);
        _itemsDict.emplace_back(scene->Name(), tile);
        if (_tabButton)
            if (::NotificationWidget* badge = _tabButton->NotificationWidget())
                badge->AddWidgetToListen(tile->NotificationWidget());
    }
    if (_unlockScoringLabel) {
        int unlocked = 0;
        for (const auto& scene : scenes) unlocked += scene->Unlocked();
        _unlockScoringLabel->text = std::to_string(unlocked) + "/" + std::to_string(scenes.size());
    }
}

UI_ItemSecretSceneButton* UI_AlbumSecretScenesSeasonWindow::GetItem(const std::string& name) const {
    for (const auto& [key, tile] : _itemsDict)
        if (key == name && tile) return tile.get();
    return nullptr;
}

void UI_AlbumSecretScenesSeasonWindow::UpdateNotificationStatus() {
    _hasNotifications = false;
    _buttonToScroll = nullptr;
    for (const auto& [name, tile] : _itemsDict) {
        if (!tile || !tile->Data()) continue;
        const auto& handler = tile->Data()->NotificationsHandler();
        if (handler && handler->GetNotificationsCount() > 0) {
            _hasNotifications = true;
            _buttonToScroll = tile->gameObject();
            break;
        }
    }
    TriggerOnNotificationChangeEvent(_hasNotifications);
}

engine::Routine UI_AlbumSecretScenesSeasonWindow::ShowItemsCoroutine() {
    if (_unlockScoringLabel) {
        int unlocked = 0, all = 0;
        for (const auto& [name, tile] : _itemsDict) {
            if (!tile) continue;
            ++all;
            unlocked += tile->Data() && tile->Data()->Unlocked();
        }
        _unlockScoringLabel->text = std::to_string(unlocked) + "/" + std::to_string(all);
    }
    const auto tiles = _itemsDict;
    for (const auto& [name, tile] : tiles) {
        if (tile) tile->Show();
        co_await engine::WaitForSeconds{ItemDelaySeconds};
    }
    TriggerProcessScripts();
    if (_buttonToScroll && _scrollRect && _scrollRectTweener)
        if (auto* tile = _buttonToScroll->GetComponent<UI_ItemSecretSceneButton>()) ScrollTo(tile);
}

engine::Routine UI_AlbumSecretScenesSeasonWindow::HideItemsCoroutine() {
    const auto tiles = _itemsDict;
    for (const auto& [name, tile] : tiles) {
        if (tile) tile->Hide();
        co_await engine::WaitForSeconds{ItemDelaySeconds};
    }
}

void UI_AlbumSecretScenesSeasonWindow::ScrollTo(UI_ItemSecretSceneButton* tile) {
    auto* child = tile->GetComponent<engine::RectTransform>();
    if (!child || !_scrollRectTweener->ScrollToChild(*_scrollRect, *child, ScrollSeconds)) return;
    engine::EventSystem::SetSelectedGameObject(tile->gameObject());
}
