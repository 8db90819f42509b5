#include "ui/screens/UI_Chapters.h"

#include "story/UI_SecretSceneSelector.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "economy/Banque.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/ReadableTime.h"
#include "framework/i18n.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/SideStory.h"
#include "story/UI_Dialogue.h"

engine::Ref<UI_Chapters> UI_Chapters::_instance;

namespace {

// "SIDESTORY_STATUS_" and the status name in capitals: "SIDESTORY_STATUS_LOCKED_PAID".
std::string StatusText(SideStory::ProgressionType status) {
    std::string key = "SIDESTORY_STATUS_";
    for (const char* c = SideStory::ProgressionTypeName(status); *c; ++c)
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return i18n::Translate(key);
}

// The store's price of a story still to be bought; asked only once the store has started, so a
// tile drawn early does not fill the log.
std::string Price(const SideStory& story) {
    if (story.Payment() != SideStory::PaymentType::Payable || !Banque::IsInitialised()) return {};
    return story.DisplayPrice();
}

void Drop(engine::GameObject* go) {
    if (!go) return;
    go->SetActive(false);  // out of sight at once; gone at the end of the frame
    engine::Object::Destroy(go);
}

}  // namespace

// ---- tile ----

void SideStoryTileWidget::SetStory(std::shared_ptr<SideStory> story) {
    Unsubscribe();
    _story = story;
    _timeLeft.clear();
    if (story)
        story->OnStateChange +=
            engine::Delegate<void()>::Bind(this, &SideStoryTileWidget::OnStoryStateChange);
    UpdateLabel();
    if (gameObject()->activeInHierarchy()) {
        StopCoroutine(UI_Chapters::CountdownRoutineName);
        StartCoroutine(UI_Chapters::CountdownRoutineName, CountdownCoroutine());
    }
}

void SideStoryTileWidget::Unsubscribe() {
    if (auto story = _story.lock())
        story->OnStateChange -=
            engine::Delegate<void()>::Bind(this, &SideStoryTileWidget::OnStoryStateChange);
}

void SideStoryTileWidget::OnEnable() {
    KorvMono::OnEnable();
    StopCoroutine(UI_Chapters::CountdownRoutineName);
    StartCoroutine(UI_Chapters::CountdownRoutineName, CountdownCoroutine());
}

void SideStoryTileWidget::OnDestroy() {
    Unsubscribe();
    KorvMono::OnDestroy();
}

void SideStoryTileWidget::OnStoryStateChange() {
    UpdateLabel();
    if (_chapters) _chapters->UpdatePackBanner();
}

void SideStoryTileWidget::UI_ClickOnTile() {
    if (auto story = _story.lock()) story->ConfirmPlay();
}

void SideStoryTileWidget::UpdateLabel() {
    auto story = _story.lock();
    if (!_label || !story) return;
    std::string text = story->DisplayName() + " - " + StatusText(story->ProgressionStatus());
    if (std::string price = Price(*story); !price.empty()) text += " - " + price;
    if (!_timeLeft.empty()) text += " - " + _timeLeft;
    _label->text = text;
}

engine::Routine SideStoryTileWidget::CountdownCoroutine() {
    while (true) {
        {
            auto story = _story.lock();
            // Only an event story still to be bought runs out.
            if (!story || !story->IsEventStory() || story->Payment() != SideStory::PaymentType::Payable) {
                if (!_timeLeft.empty()) {
                    _timeLeft.clear();
                    UpdateLabel();
                }
                co_return;
            }
            double left =
                std::chrono::duration<double>(story->ExpirationDate() - SideStory::UtcNow()).count();
            if (left < 0) {
                if (_chapters) _chapters->RemoveEventStory(this);
                co_return;
            }
            std::string text = i18n::Translate("EVENTSTORY_EXPIRE_DURATION");
            // Whole seconds, rounded up: the last second left reads 00:00:01.
            ExtensionMethods::Replace(
                text, "{duration}",
                ReadableTime::SecondesToReadableTime(static_cast<float>(std::ceil(left)), false));
            if (text != _timeLeft) {
                _timeLeft = std::move(text);
                UpdateLabel();
            }
        }
        co_await engine::WaitForSecondsRealtime{1};
    }
}

// ---- menu ----

void ChaptersMenuWidget::OpenChapters() {
    if (UI_Chapters* chapters = UI_Chapters::Instance()) chapters->Show();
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
                  !shown(UI_Chapters::Instance()) && !shown(UI_SecretSceneSelector::Instance());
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
    KorvUI::Show();  // active first: new tiles wake and count down at once
    Refresh();
    if (_sideStoryTab && _sideStoryTab->gameObject()->activeSelf())
        _sideStoryTab->SelectTab();
    else if (_eventStoryTab)
        _eventStoryTab->SelectTab();
}

void UI_Chapters::SelectTabSideStory() {
    if (_sideStoryTab && _sideStoryTab->gameObject()->activeInHierarchy()) _sideStoryTab->SelectTab();
}

void UI_Chapters::Refresh() {
    static const std::vector<std::shared_ptr<SideStory>> none;
    Progression* progression = Progression::_instance.get();
    const auto& side = progression ? progression->SideStories() : none;
    const auto& events = progression ? progression->EventStories() : none;
    SyncTiles(side, _sideStoryTiles, _sideStoryContainer.get());
    SyncTiles(events, _eventStoryTiles, _eventStoryContainer.get());
    if (_sideStoryTab) _sideStoryTab->gameObject()->SetActive(!side.empty());
    UpdatePackBanner();
}

void UI_Chapters::UpdatePackBanner() {
    Progression* progression = Progression::_instance.get();
    bool sideStories = progression && !progression->SideStories().empty();
    if (_packBanner) _packBanner->SetActive(sideStories && SideStory::PackIsAvailable());
    if (_packBannerLabel) {
        std::string text = i18n::Translate("SIDESTORY_PAY_CONFIRM_PACK_BUTTON");
        if (Banque::IsInitialised())
            if (std::string price = SideStory::PackDisplayPrice(); !price.empty()) text += " - " + price;
        _packBannerLabel->text = text;
    }
}

void UI_Chapters::SyncTiles(const std::vector<std::shared_ptr<SideStory>>& stories,
                            std::vector<engine::Ref<SideStoryTileWidget>>& tiles,
                            engine::Transform* container) {
    std::erase_if(tiles, [](const engine::Ref<SideStoryTileWidget>& tile) { return !tile; });
    bool same = tiles.size() == stories.size();
    for (size_t i = 0; same && i < tiles.size(); ++i) same = tiles[i]->Story() == stories[i];
    if (same) {
        for (const auto& tile : tiles) tile->UpdateLabel();
        return;
    }
    // Another graph (a new connect): the tiles are built anew, in the model's order.
    for (const auto& tile : tiles) Drop(tile->gameObject());
    tiles.clear();
    if (stories.empty()) return;
    if (!container || _tileTemplate.empty() || !engine::Prefab::Exists(_tileTemplate)) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "No story tile template", _tileTemplate));
        return;
    }
    for (const auto& story : stories) {
        engine::GameObject* go = engine::Prefab::Instantiate(_tileTemplate, container);
        SideStoryTileWidget* tile = go ? go->GetComponent<SideStoryTileWidget>() : nullptr;
        if (!tile) {
            Drop(go);
            continue;
        }
        tile->_chapters = this;
        tile->SetStory(story);
        tiles.emplace_back(tile);
    }
}

void UI_Chapters::RemoveEventStory(SideStoryTileWidget* tile) {
    if (!tile) return;
    if (Progression* progression = Progression::_instance.get()) {
        auto story = tile->Story();
        std::erase(progression->EventStories(), story);
    }
    std::erase(_eventStoryTiles, engine::Ref<SideStoryTileWidget>(tile));
    Drop(tile->gameObject());
}

void UI_Chapters::UI_ClickOnPack() {
    SideStory::ConfirmPaymentPack();
}
