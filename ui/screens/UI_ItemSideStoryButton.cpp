/*
 * Draws a story's tile and runs the countdown of an event story that is still to buy. SetData ties
 * UpdateUI to the story's OnStateChange, and the next story or OnDestroy unties it. UpdateUI
 * redraws the whole tile and goes through UpdateStatus, which OnEnable calls alone because that is
 * the part that starts the countdown. When the time is up, the routine hands the tile to
 * UI_Chapters for removal.
 */
#include "ui/screens/UI_ItemSideStoryButton.h"

#include <chrono>

#include "framework/ExtensionMethods.h"
#include "framework/ReadableTime.h"
#include "framework/i18n.h"
#include "story/SideStory.h"
#include "ui/screens/UI_Chapters.h"

namespace {
using Status = SideStory::ProgressionType;
using Handler = engine::Delegate<void()>;

// Gives the position in _statusIcons, which has six entries, so 0 to 5 are valid. The numbers are
// spelled out because they follow the icons' order: Available_paid is 2 and Available_not_paid is
// 3.
int IconIndex(Status status) {
    switch (status) {
        case Status::Locked:
            return 0;
        case Status::Locked_paid:
            return 1;
        case Status::Available_not_paid:
            return 3;
        case Status::Available_paid:
            return 2;
        case Status::In_progress:
            return 4;
        case Status::Completed:
            return 5;
    }
    // Reached only by a value outside the cases above; UpdateUI tests for a negative index before
    // it reads the array.
    return -1;
}

void SetBannerActive(engine::RichText* label, bool active) {
    if (!label) return;
    // The banner is the label's parent object, so switching it takes the label along.
    if (engine::Transform* banner = label->transform()->parent()) banner->gameObject()->SetActive(active);
}
}  // namespace

void UI_ItemSideStoryButton::SetData(std::shared_ptr<SideStory> story) {
    if (story != _data) {
        // Has to happen while _data still points to the old story; after the assignment below the
        // handler could no longer be removed from it.
        if (_data) _data->OnStateChange -= Handler::Bind(this, &UI_ItemSideStoryButton::UpdateUI);
        if (story) {
            if (_notificationWidget)
                _notificationWidget->SetNotificationsHandler(story->NotificationsHandler());
            story->OnStateChange += Handler::Bind(this, &UI_ItemSideStoryButton::UpdateUI);
        }
    }
    _data = std::move(story);
    UpdateUI();
}

void UI_ItemSideStoryButton::OnEnable() {
    KorvUI::OnEnable();
    // The tile can be enabled before SetData gave it a story, and UpdateStatus reads _data without
    // a check.
    if (_data) UpdateStatus();
}

void UI_ItemSideStoryButton::OnDestroy() {
    // The story may outlive the tile, and its next state change would then call a destroyed
    // object.
    if (_data) _data->OnStateChange -= Handler::Bind(this, &UI_ItemSideStoryButton::UpdateUI);
    KorvUI::OnDestroy();
}

void UI_ItemSideStoryButton::UpdateUI() {
    if (!_data) return;
    SideStory& story = *_data;
    const Status status = story.ProgressionStatus();
    // This comparison depends on the order of the values in ProgressionType: a status up to
    // Locked_paid leaves the picture as it is.
    if (_thumbnail && status > Status::Locked_paid)
        if (auto sprite = story.Thumbnail()) _thumbnail->set_sprite(std::move(sprite));
    UpdateStatus();
    if (_titleLabel) _titleLabel->text = story.DisplayName();
    if (_textLabel) _textLabel->text = story.DisplayDescription();
    // All icons go off first, so at most one is lit after a change of status.
    for (const auto& icon : _statusIcons)
        if (icon) icon->SetActive(false);
    if (int index = IconIndex(status); index >= 0 && _statusIcons[index])
        _statusIcons[index]->SetActive(true);
}

void UI_ItemSideStoryButton::UpdateStatus() {
    SideStory& story = *_data;
    const Status status = story.ProgressionStatus();
    // Stopped on every pass and started again below if still needed, so repeated refreshes never
    // run two countdowns side by side.
    StopCoroutine(CountdownRoutineName);
    if (_paidStatusImage) {
        switch (status) {
            case Status::Available_paid:
            case Status::In_progress:
            case Status::Completed:
                _paidStatusImage->set_SpriteID(UISprite::Button_On);
                break;
            case Status::Locked:
            case Status::Locked_paid:
                _paidStatusImage->set_SpriteID(UISprite::Container);
                break;
            case Status::Available_not_paid:
                _paidStatusImage->set_SpriteID(UISprite::Button_Off);
                break;
        }
    }
    // The Destination test keeps later refreshes of a completed story from replaying an animation
    // that has already finished.
    if (_completedStatus && status == Status::Completed &&
        _completedStatus->Progression() != TweenUIBase::ProgressionType::Destination)
        _completedStatus->PlayForward();
    const bool toBuy = status == Status::Locked || status == Status::Available_not_paid;
    if (toBuy) {
        if (_paidStatusBannerLabel) {
            _paidStatusBannerLabel->text = story.DisplayPrice();
            SetBannerActive(_paidStatusBannerLabel.get(), true);
        }
    } else {
        SetBannerActive(_paidStatusBannerLabel.get(), false);
    }
    // An inactive tile still to buy takes neither branch: its countdown waits for OnEnable, and
    // its expiry banner is left alone. Once an event story goes from Available_not_paid to
    // Available_paid, toBuy is false and the banner goes off.
    if (story.IsEventStory() && toBuy && gameObject()->activeInHierarchy())
        StartCoroutine(CountdownRoutineName, UpdateEventStoryCountdown());
    else if (!story.IsEventStory() || !toBuy)
        SetBannerActive(_expireStatusBannerLabel.get(), false);
}

engine::Routine UI_ItemSideStoryButton::UpdateEventStoryCountdown() {
    // SetData with null returns from UpdateUI before the routine is stopped, so this test is what
    // ends the countdown then.
    while (_data) {
        // Computed from the clock on each pass, so inexact one-second waits do not add up. With
        // 0.4 seconds left the text is still written; the next pass finds about -0.6 and removes
        // the tile.
        const double remaining =
            std::chrono::duration<double>(_data->ExpirationDate() - SideStory::UtcNow()).count();
        if (remaining < 0) {
            // The screen takes the tile away; nothing of it is touched after this.
            if (UI_Chapters* chapters = UI_Chapters::Instance()) chapters->RemoveEventStory(this);
            co_return;
        }
        if (_expireStatusBannerLabel) {
            std::string text = i18n::Translate("EVENTSTORY_EXPIRE_DURATION");
            ExtensionMethods::Replace(
                text, "{duration}",
                ReadableTime::SecondesToReadableTime(static_cast<float>(remaining), false));
            _expireStatusBannerLabel->text = text;
            SetBannerActive(_expireStatusBannerLabel.get(), true);
        }
        co_await engine::WaitForSeconds{1};
    }
}

void UI_ItemSideStoryButton::Click() {
    if (_data) _data->ConfirmPlay();
}
