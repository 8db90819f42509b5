#include "ui/screens/UI_Chapters.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "framework/ConsoleLog.h"
#include "framework/i18n.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/Season.h"
#include "story/SideStory.h"
#include "story/UI_Dialogue.h"
#include "story/UI_SecretSceneSelector.h"
#include "ui/screens/UI_Album.h"

engine::Ref<UI_Chapters> UI_Chapters::_instance;

namespace {
template <class T>
std::vector<std::any> AsArray(const std::vector<std::shared_ptr<T>>& items) {
    return std::vector<std::any>(items.begin(), items.end());
}

bool Usable(const std::string& path) {
    return !path.empty() && engine::Prefab::Exists(path);
}
}  // namespace

// ---- menu ----

void ChaptersMenuWidget::OpenChapters() {
    if (UI_Chapters* chapters = UI_Chapters::Instance()) chapters->Show();
}

void ChaptersMenuWidget::OpenAlbum() {
    if (UI_Album* album = UI_Album::Instance()) album->Show();
}

void ChaptersMenuWidget::LateUpdate() {
    KorvUI::LateUpdate();
    auto shown = [](const KorvUI* ui) { return ui && ui->DisplayState() == DisplayStateAttribute::SHOWN; };
    HistoireEngine* story = HistoireEngine::Instance.get();
    UI_Dialogue* dialogue = UI_Dialogue::Instance();
    UI_DialogueSubframe* main = dialogue ? dialogue->_mainDialogue.get() : nullptr;
    engine::Button* tap = main ? main->GetComponent<engine::Button>() : nullptr;
    bool wanted = story && shown(dialogue) && shown(main) && tap && tap->enabled() &&
                  !shown(dialogue->_choiceDialogue.get()) && !shown(dialogue->_inputUI.get()) &&
                  !shown(UI_Chapters::Instance()) && !shown(UI_Album::Instance()) &&
                  !shown(UI_SecretSceneSelector::Instance());
    if (wanted)
        Show();
    else
        Hide();
}

// ---- screen ----

void UI_Chapters::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_Chapters::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_Chapters::Show() {
    UpdateUI(true);
    if (_firstShow) {
        _firstShow = false;
        if (Progression* progression = Progression::_instance.get())
            progression->UpdateImageGainStatus(
                true, engine::Delegate<void()>::Bind(this, &UI_Chapters::RefreshWithoutTab));
    }
    KorvUI::Show();
}

void UI_Chapters::RefreshWithoutTab() {
    UpdateUI(false);
}

void UI_Chapters::UpdateUI(bool setTab) {
    Progression* progression = Progression::_instance.get();
    if (!progression) return;
    _setTab = setTab;
    progression->GetProgressionStatus(
        engine::Delegate<void(Progression*)>::Bind(this, &UI_Chapters::OnProgressionStatus));
}

void UI_Chapters::OnProgressionStatus(Progression* progression) {
    if (!progression) return;
    const auto& seasons = progression->Seasons();
    if (!seasons.empty()) {
        if (!_seasonList) {
            _seasonList.emplace();
            for (const auto& season : seasons) _seasonList->push_back(CreateSeasonUI(*season));
        } else {
            for (size_t i = 0; i < seasons.size(); ++i) {
                if (i < _seasonList->size()) {
                    if (auto& page = (*_seasonList)[i]) page->UpdateList(AsArray(seasons[i]->Chapters()));
                } else {
                    // A season a later connect added gets its page and tab now.
                    _seasonList->push_back(CreateSeasonUI(*seasons[i]));
                }
            }
        }
    }
    const auto& side = progression->SideStories();
    if (!side.empty()) {
        if (!_sideStoryWindow)
            _sideStoryWindow = CreateStoriesUI("Sidelark Stories", "SIDESTORY_BUTTON", false, AsArray(side));
        else
            _sideStoryWindow->UpdateList(AsArray(side));
    }
    const auto& events = progression->EventStories();
    if (!_eventStoryWindow)
        _eventStoryWindow = CreateStoriesUI("Event Stories", "EVENTSTORY_BUTTON", true, AsArray(events));
    else
        _eventStoryWindow->UpdateList(AsArray(events));
    if (_setTab) SelectTab(progression->CurrentSeasonId());
}

TabButton* UI_Chapters::CreateTab(const std::string& text, UI_SelectionWindow* page) {
    engine::GameObject* go = engine::Prefab::Instantiate(_itemTabButtonPrefab, _parentTabButton.get());
    auto* tab = go ? go->GetComponent<TabButton>() : nullptr;
    if (!tab) {
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    tab->set_Text(text);
    go->set_name(tab->Text());
    page->SetTabButton(tab);
    tab->SetWindowToDisplay(page);
    return tab;
}

engine::Ref<UI_ChaptersSeasonWindow> UI_Chapters::CreateSeasonUI(const Season& season) {
    if (!Usable(_tabWindowPrefab) || !Usable(_itemTabButtonPrefab)) return nullptr;
    engine::GameObject* go = engine::Prefab::Instantiate(_tabWindowPrefab, _parentWindow.get());
    auto* page = go ? go->GetComponent<UI_ChaptersSeasonWindow>() : nullptr;
    if (!page) {
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    go->set_name("Season " + std::to_string(season.Id()));
    CreateTab(season.DisplayName(), page);
    page->UpdateList(AsArray(season.Chapters()));
    return page;
}

UI_SideStoriesWindow* UI_Chapters::CreateStoriesUI(const std::string& name, const std::string& tabKey,
                                                   bool events, const std::vector<std::any>& list) {
    if (!Usable(_sideStoryWindowPrefab) || !Usable(_itemTabButtonPrefab)) return nullptr;
    engine::GameObject* go = engine::Prefab::Instantiate(_sideStoryWindowPrefab, _parentWindow.get());
    auto* page = go ? go->GetComponent<UI_SideStoriesWindow>() : nullptr;
    if (!page) {
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    go->set_name(name);
    CreateTab(i18n::Translate(tabKey), page);
    page->SetIsEventStories(events);
    page->UpdateList(list);
    page->UpdateBannerStatus();
    return page;
}

void UI_Chapters::SelectTab(int32_t seasonId) {
    if (!_seasonList || _seasonList->empty() || seasonId < 1 ||
        seasonId > static_cast<int32_t>(_seasonList->size()))
        return;
    engine::Debug::Log(
        ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Select season", std::to_string(seasonId)));
    if (auto& page = (*_seasonList)[static_cast<size_t>(seasonId - 1)]) page->Select();
}

void UI_Chapters::SelectTabSideStory() {
    if (_sideStoryWindow) _sideStoryWindow->Select();
}

void UI_Chapters::RemoveEventStory(UI_ItemSideStoryButton* eventStoryButton) {
    if (!eventStoryButton) return;
    if (Progression* progression = Progression::_instance.get())
        std::erase(progression->EventStories(), eventStoryButton->Data());
    if (_eventStoryWindow) _eventStoryWindow->DeleteStory(eventStoryButton);
}
