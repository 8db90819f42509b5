#pragma once
// One side or event story's tile: picture, title, description, status icon, the paid-state
// skin, the price banner while the story is still to buy, the completion animation, and for an
// event story still to buy the time left, counted down every second until the story expires
// and the chapter screen takes it away. It follows its story's state changes.
#include <array>
#include <memory>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "engine/Routine.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/ImageExtended.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TweenUIBase.h"

class SideStory;

class UI_ItemSideStoryButton : public KorvUI {
public:
    static constexpr const char* CountdownRoutineName = "UpdateEventStoryCountdown";

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::RichText> _titleLabel;
    engine::Ref<engine::RichText> _textLabel;
    engine::Ref<engine::Image> _thumbnail;
    std::array<engine::Ref<engine::GameObject>, 6> _statusIcons;
    engine::Ref<ImageExtended> _paidStatusImage;
    engine::Ref<engine::RichText> _paidStatusBannerLabel;
    engine::Ref<engine::RichText> _expireStatusBannerLabel;
    engine::Ref<TweenUIBase> _completedStatus;
    engine::Ref<::NotificationWidget> _notificationWidget;

    const std::shared_ptr<SideStory>& Data() const { return _data; }
    // A new story rebinds the badge and the state-change refresh; any story refreshes the tile.
    void SetData(std::shared_ptr<SideStory> story);
    ::NotificationWidget* NotificationWidget() const { return _notificationWidget.get(); }
    void UpdateUI();
    void Click();
    engine::Routine UpdateEventStoryCountdown();

    // Switched on again (its page shown after another tab's), an event tile counts on.
    void OnEnable() override;
    void OnDestroy() override;

private:
    void UpdateStatus();
    std::shared_ptr<SideStory> _data;
};
