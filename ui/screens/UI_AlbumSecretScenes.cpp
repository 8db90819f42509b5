#include "ui/screens/UI_AlbumSecretScenes.h"

#include <any>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "framework/ConsoleLog.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "ui/toolkit/TabButton.h"

engine::Ref<UI_AlbumSecretScenes> UI_AlbumSecretScenes::_instance;

namespace {
std::vector<std::any> AsArray(const std::vector<std::shared_ptr<SecretScene>>& items) {
    return std::vector<std::any>(items.begin(), items.end());
}

bool Usable(const std::string& path) {
    return !path.empty() && engine::Prefab::Exists(path);
}
}  // namespace

void UI_AlbumSecretScenes::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_AlbumSecretScenes::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

bool UI_AlbumSecretScenes::HasNotifications() const {
    if (!_seasonList) return false;
    for (const auto& page : *_seasonList)
        if (page && page->HasNotifications()) return true;
    return false;
}

void UI_AlbumSecretScenes::Show() {
    UpdateUI(true);
    if (_firstShow) {
        _firstShow = false;
        if (Progression* progression = Progression::_instance.get())
            progression->UpdateImageGainStatus(
                true, engine::Delegate<void()>::Bind(this, &UI_AlbumSecretScenes::RefreshWithoutTab));
    }
    KorvUI::Show();
}

void UI_AlbumSecretScenes::RefreshWithoutTab() {
    UpdateUI(false);
}

void UI_AlbumSecretScenes::UpdateUI(bool setTab) {
    Progression* progression = Progression::_instance.get();
    if (!progression) return;
    _setTab = setTab;
    progression->GetProgressionStatus(
        engine::Delegate<void(Progression*)>::Bind(this, &UI_AlbumSecretScenes::OnProgressionStatus));
}

void UI_AlbumSecretScenes::OnProgressionStatus(Progression* progression) {
    if (!progression) return;
    const auto& seasons = progression->Seasons();
    if (!_seasonList) {
        _seasonList.emplace();
        for (const auto& season : seasons) _seasonList->push_back(CreateSeasonUI(*season));
    } else {
        for (size_t i = 0; i < seasons.size(); ++i) {
            if (i < _seasonList->size()) {
                if (auto& page = (*_seasonList)[i])
                    page->UpdateList(AsArray(seasons[i]->GetAllSecretScenes()));
            } else {
                _seasonList->push_back(CreateSeasonUI(*seasons[i]));
            }
        }
    }
    if (_setTab) SelectTab(progression->CurrentSeasonId());
}

engine::Ref<UI_AlbumSecretScenesSeasonWindow> UI_AlbumSecretScenes::CreateSeasonUI(const Season& season) {
    if (!Usable(_tabWindowPrefab) || !Usable(_itemTabButtonPrefab)) return nullptr;
    engine::GameObject* go = engine::Prefab::Instantiate(_tabWindowPrefab, _parentWindow.get());
    auto* page = go ? go->GetComponent<UI_AlbumSecretScenesSeasonWindow>() : nullptr;
    if (!page) {
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    go->set_name("Season " + std::to_string(season.Id()));
    engine::GameObject* tabGo = engine::Prefab::Instantiate(_itemTabButtonPrefab, _parentTabButton.get());
    if (auto* tab = tabGo ? tabGo->GetComponent<TabButton>() : nullptr) {
        tab->set_Text(season.DisplayName());
        tabGo->set_name(tab->Text());
        page->SetTabButton(tab);
        tab->SetWindowToDisplay(page);
    } else if (tabGo) {
        engine::Object::Destroy(tabGo);
    }
    page->UpdateList(AsArray(season.GetAllSecretScenes()));
    return page;
}

void UI_AlbumSecretScenes::SelectTab(int32_t seasonId) {
    if (!_seasonList || _seasonList->empty() || seasonId < 1 ||
        seasonId > static_cast<int32_t>(_seasonList->size()))
        return;
    engine::Debug::Log(
        ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Select season", std::to_string(seasonId)));
    if (auto& page = (*_seasonList)[static_cast<size_t>(seasonId - 1)]) page->Select();
}
