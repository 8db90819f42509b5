#include "ui/screens/UI_ItemChapterButton.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "story/Chapter.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"

namespace {
using Status = Chapter::ProgressionType;
using Handler = engine::Delegate<void()>;
}  // namespace

void UI_ItemChapterButton::Awake() {
    KorvUI::Awake();
    if (_button) _defaultColors = _button->colors;
    if (HistoireEngine* story = HistoireEngine::Instance.get()) {
        story->OnNewSceneEvent += Handler::Bind(this, &UI_ItemChapterButton::UpdateUI);
        _followsStory = true;
    }
}

void UI_ItemChapterButton::OnDestroy() {
    if (_followsStory)
        if (HistoireEngine* story = HistoireEngine::Instance.get())
            story->OnNewSceneEvent -= Handler::Bind(this, &UI_ItemChapterButton::UpdateUI);
    KorvUI::OnDestroy();
}

void UI_ItemChapterButton::SetData(std::shared_ptr<Chapter> chapter) {
    _data = std::move(chapter);
    UpdateUI();
}

void UI_ItemChapterButton::UpdateUI() {
    if (!_data) return;
    const Chapter& chapter = *_data;
    const Status status = chapter.ProgressionStatus();
    const int unlocked = chapter.SecretScenesUnlockedCount();
    const int all = chapter.SecretScenes() ? static_cast<int>(chapter.SecretScenes()->size()) : 0;
    const std::string counter = std::to_string(unlocked) + "/" + std::to_string(all);

    if (_textLabel) _textLabel->text = chapter.DisplayName();
    if (_secretScenesLabel) _secretScenesLabel->text = counter;

    if (_thumbnail) {
        if (auto sprite = chapter.Thumbnail())
            _thumbnail->set_sprite(std::move(sprite));
        else if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                          "Thumbnail not found for chapter",
                                                          std::to_string(chapter.AbsoluteConfigId())));
    }

    const bool locked = status == Status::LOCKED;
    if (_button) {
        engine::ColorBlock colors = _defaultColors;
        if (locked) colors.normalColor = colors.highlightedColor = _defaultColors.disabledColor;
        _button->colors = colors;
    }
    if (_textLabel) _textLabel->color.a = locked ? LockedLabelAlpha : 1.0f;
    if (!locked && _containerImage) {
        Progression* progression = Progression::_instance.get();
        bool current = Progression::GetCurrentStory() == 0 && progression &&
                       progression->ProgressionValues().chapterAbsoluteId == chapter.AbsoluteConfigId();
        _containerImage->set_SpriteID(current ? UISprite::Button_On : UISprite::Button_Off);
    }

    for (const auto& icon : _statusIcons)
        if (icon) icon->SetActive(false);
    const int index = static_cast<int>(status);
    if (index >= 0 && index < static_cast<int>(_statusIcons.size()) && _statusIcons[index])
        _statusIcons[index]->SetActive(true);

    if (locked || all == 0) {
        if (_secretScenesContainer) _secretScenesContainer->SetActive(false);
    } else {
        if (_secretScenesContainer) _secretScenesContainer->SetActive(true);
        for (const auto& icon : _secretScenesIcons)
            if (icon) icon->SetActive(false);
        if (auto& icon = _secretScenesIcons[unlocked == all ? 1 : 0]) icon->SetActive(true);
    }
}

void UI_ItemChapterButton::Click() {
    if (_data) _data->ConfirmPlayChapter({}, {});
}
