#include "ui/screens/UI_Chapters.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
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
    SeasonTabsScreen::Awake();
    _instance = this;
}

void UI_Chapters::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    SeasonTabsScreen::OnDestroy();
}

std::vector<std::any> UI_Chapters::SeasonItems(const Season& season) const {
    return AsArray(season.Chapters());
}

void UI_Chapters::UpdateOtherPages(Progression& progression) {
    const auto& side = progression.SideStories();
    if (!side.empty()) {
        if (!_sideStoryWindow)
            _sideStoryWindow = CreateStoriesUI("Sidelark Stories", "SIDESTORY_BUTTON", false, AsArray(side));
        else
            _sideStoryWindow->UpdateList(AsArray(side));
    }
    const auto& events = progression.EventStories();
    if (!_eventStoryWindow)
        _eventStoryWindow = CreateStoriesUI("Event Stories", "EVENTSTORY_BUTTON", true, AsArray(events));
    else
        _eventStoryWindow->UpdateList(AsArray(events));
}

UI_SideStoriesWindow* UI_Chapters::CreateStoriesUI(const std::string& name, const std::string& tabKey,
                                                   bool events, const std::vector<std::any>& list) {
    auto* page = CreatePage<UI_SideStoriesWindow>(_sideStoryWindowPrefab, name, i18n::Translate(tabKey));
    if (!page) return nullptr;
    page->SetIsEventStories(events);
    page->UpdateList(list);
    page->UpdateBannerStatus();
    return page;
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
