#pragma once
// One chapter's tile on a season page: name, picture, status icon, the collectible counter, and
// a frame lit for the chapter being played. Locked chapters are greyed. It refreshes after each
// scene or chapter change of the story, the screen open or not.
#include <array>
#include <memory>

#include "engine/Button.h"
#include "engine/ColorBlock.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "ui/toolkit/ImageExtended.h"
#include "ui/toolkit/KorvUI.h"

class Chapter;

class UI_ItemChapterButton : public KorvUI {
public:
    static constexpr float LockedLabelAlpha = 0.3f;

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::RichText> _textLabel;
    engine::Ref<ImageExtended> _containerImage;
    engine::Ref<engine::Image> _thumbnail;
    std::array<engine::Ref<engine::GameObject>, 2> _secretScenesIcons;
    engine::Ref<engine::GameObject> _secretScenesContainer;
    engine::Ref<engine::RichText> _secretScenesLabel;
    std::array<engine::Ref<engine::GameObject>, 6> _statusIcons;  // by Chapter::ProgressionType
    engine::ColorBlock _defaultColors;

    const std::shared_ptr<Chapter>& Data() const { return _data; }
    void SetData(std::shared_ptr<Chapter> chapter);
    void UpdateUI();
    void Click();

    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Chapter> _data;
    bool _followsStory = false;
};
