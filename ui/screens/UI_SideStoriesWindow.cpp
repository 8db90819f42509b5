/*
 * Keeps one tile per story and derives the banners, the tab's notification state and the scroll
 * target from those tiles. UpdateList creates or refills tiles, and DeleteStory takes one away.
 * The page subscribes to the state changes of each story it shows, so the banner is worked out
 * again when one changes; _followed records these subscriptions so that OnDestroy can undo them.
 * UpdateNotificationStatus picks the tile that ShowItemsCoroutine scrolls to, so it has to run
 * before the tiles have finished appearing.
 */
#include "ui/screens/UI_SideStoriesWindow.h"

#include "engine/EventSystem.h"
#include "engine/LayoutGroup.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/RectTransformUtility.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/i18n.h"
#include "story/SideStory.h"
#include "ui/toolkit/UI_Alert.h"

namespace {
using Handler = engine::Delegate<void()>;
constexpr const char* kUnlockedBadge = "Unlocked";

bool ActiveInHierarchy(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

// Works in two passes so that a bad item changes nothing: if the third of five is wrong or null,
// no tile has been touched yet. Stories absent from the data keep their tiles; removal is left to
// DeleteStory.
void UI_SideStoriesWindow::UpdateList(const std::vector<std::any>& data) {
    std::vector<std::shared_ptr<SideStory>> stories;
    for (const auto& item : data) {
        // The pointer form of any_cast gives null for another type instead of throwing.
        const auto* story = std::any_cast<std::shared_ptr<SideStory>>(&item);
        if (!story || !*story) {
            if (ConsoleLog::EnableErrorLogs())
                engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                              "Data is not an array of side stories"));
            return;
        }
        stories.push_back(*story);
    }
    for (const auto& story : stories) {
        if (UI_ItemSideStoryButton* tile = GetItem(story->Index())) {
            // Runs before SetData, while the tile still holds the old story. The same story given
            // again is not followed twice, which would run the banner update twice per change.
            if (tile->Data() != story) {
                Unfollow(tile->Data());
                Follow(story);
            }
            tile->SetData(story);
        } else {
            CreateItem(story);
        }
    }
}

UI_ItemSideStoryButton* UI_SideStoriesWindow::GetItem(int32_t index) const {
    for (const auto& [i, tile] : _itemsDict)
        if (i == index && tile) return tile.get();
    return nullptr;
}

void UI_SideStoriesWindow::CreateItem(const std::shared_ptr<SideStory>& story) {
    if (_itemTemplate.empty() || !engine::Prefab::Exists(_itemTemplate)) return;
    engine::GameObject* go = engine::Prefab::Instantiate(_itemTemplate, _parentItem.get());
    auto* tile = go ? go->GetComponent<UI_ItemSideStoryButton>() : nullptr;
    // An instance without the tile component is of no use to the page and is destroyed at once
    // instead of staying under the parent.
    if (!tile) {
        if (go) engine::Object::Destroy(go);
        return;
    }
    go->set_name(story->DisplayName());
    tile->SetData(story);
    _itemsDict.emplace_back(story->Index(), tile);
    // Joins the tile's badge to the tab's, so the tab can show a notification while the page
    // itself is hidden.
    if (_tabButton)
        if (::NotificationWidget* badge = _tabButton->NotificationWidget())
            badge->AddWidgetToListen(tile->NotificationWidget());
    Follow(story);
}

void UI_SideStoriesWindow::Follow(const std::shared_ptr<SideStory>& story) {
    if (!story) return;
    story->OnStateChange += Handler::Bind(this, &UI_SideStoriesWindow::UpdateBannerStatus);
    // Kept weakly, so following a story does not prolong its life.
    _followed.push_back(story);
}

void UI_SideStoriesWindow::Unfollow(const std::shared_ptr<SideStory>& story) {
    if (!story) return;
    story->OnStateChange -= Handler::Bind(this, &UI_SideStoriesWindow::UpdateBannerStatus);
    // Entries whose story has already gone are dropped in the same pass.
    std::erase_if(_followed, [&](const auto& weak) {
        auto held = weak.lock();
        return !held || held == story;
    });
}

void UI_SideStoriesWindow::OnDestroy() {
    // A story can outlive this page, and its next state change would then call into a destroyed
    // object.
    for (const auto& weak : _followed)
        if (auto story = weak.lock())
            story->OnStateChange -= Handler::Bind(this, &UI_SideStoriesWindow::UpdateBannerStatus);
    _followed.clear();
    UI_SelectionWindow::OnDestroy();
}

void UI_SideStoriesWindow::DeleteStory(UI_ItemSideStoryButton* storyButton) {
    if (!storyButton) return;
    // Done while the tile still gives its story; the entry is then erased before the banner is
    // counted again. With four unpaid side stories, deleting one leaves three and takes the pack
    // banner down.
    Unfollow(storyButton->Data());
    std::erase_if(_itemsDict,
                  [&](const auto& entry) { return !entry.second || entry.second.get() == storyButton; });
    // Out of sight at once; its memory goes at the end of the frame, so a countdown that asked
    // for this may still return safely.
    engine::GameObject* go = storyButton->gameObject();
    go->SetActive(false);
    engine::Object::Destroy(go);
    UpdateBannerStatus();
}

void UI_SideStoriesWindow::UpdateBannerStatus() {
    if (_isEventStories) {
        SetActive(_banner, false);
        SetActive(_eventStoryBanner, true);
        if (_eventStoryBannerLabel) _eventStoryBannerLabel->text = i18n::Translate("EVENTSTORY_BANNER");
        if (!_itemsDict.empty()) {
            SetActive(_eventStoryNoItem, false);
        } else {
            if (_eventStoryNoItemLabel)
                _eventStoryNoItemLabel->text = i18n::Translate("EVENTSTORY_BANNER_NOITEM");
            SetActive(_eventStoryNoItem, true);
        }
        return;
    }
    SetActive(_eventStoryBanner, false);
    SetActive(_eventStoryNoItem, false);
    bool anyPaid = false;
    for (const auto& [index, tile] : _itemsDict)
        if (tile && tile->Data() && tile->Data()->Payment() == SideStory::PaymentType::Paid) anyPaid = true;
    // Four tiles with none paid give the offer; four with one paid, or three unpaid, do not.
    const bool offer = static_cast<int>(_itemsDict.size()) >= PackBannerMinStories && !anyPaid;
    SetActive(_banner, offer);
    if (!offer) return;
    const std::string price = SideStory::PackDisplayPrice();
    if (_bannerLabel) {
        std::string text = i18n::Translate("SIDESTORY_BANNER");
        ExtensionMethods::Replace(text, "$price", price);
        _bannerLabel->text = text;
    }
    if (_bannerPriceLabel) _bannerPriceLabel->text = price;
}

// Starts from a clean state on each call. The loop does not stop at the first match, so with
// badges on the second and fifth tiles the fifth becomes the scroll target.
void UI_SideStoriesWindow::UpdateNotificationStatus() {
    _hasNotifications = false;
    _buttonToScroll = nullptr;
    for (const auto& [index, tile] : _itemsDict) {
        if (!tile || !tile->Data()) continue;
        const auto& handler = tile->Data()->NotificationsHandler();
        if (handler && handler->GetNotification(kUnlockedBadge)) {
            _hasNotifications = true;
            _buttonToScroll = tile->gameObject();
        }
    }
    TriggerOnNotificationChangeEvent(_hasNotifications);
}

engine::Routine UI_SideStoriesWindow::ShowItemsCoroutine() {
    UpdateBannerStatus();
    // Iterates over a copy, because DeleteStory or UpdateList may change _itemsDict during a wait
    // and invalidate the iterators. The Ref is tested after each wait, since a tile may be gone by
    // then.
    const auto tiles = _itemsDict;
    for (const auto& [index, tile] : tiles) {
        if (tile) tile->Show();
        co_await engine::WaitForSeconds{ItemDelaySeconds};
    }
    TriggerProcessScripts();
    // With the pack banner visible the page does not scroll, so the offer is not moved out of
    // view.
    if (_buttonToScroll && _scrollRect && _scrollRectTweener && !ActiveInHierarchy(_banner))
        if (auto* tile = _buttonToScroll->GetComponent<UI_ItemSideStoryButton>()) ScrollTo(tile);
}

engine::Routine UI_SideStoriesWindow::HideItemsCoroutine() {
    const auto tiles = _itemsDict;
    for (const auto& [index, tile] : tiles) {
        if (tile) tile->Hide();
        co_await engine::WaitForSeconds{ItemDelaySeconds};
    }
}

// The caller must have checked _scrollRect and _scrollRectTweener. The tile is selected only when
// the scroll was accepted.
void UI_SideStoriesWindow::ScrollTo(UI_ItemSideStoryButton* tile) {
    auto* child = tile->GetComponent<engine::RectTransform>();
    if (!child || !_scrollRectTweener->ScrollToChild(*_scrollRect, *child, ScrollSeconds)) return;
    engine::EventSystem::SetSelectedGameObject(tile->gameObject());
}

void UI_SideStoriesWindow::UI_ClickOnBanner() {
    SideStory::ConfirmPaymentPack();
}

void UI_SideStoriesWindow::UI_ClickOnMoreInfos() {
    if (UI_Alert* alert = UI_Alert::Instance())
        alert->Display({},
                       i18n::Translate(_isEventStories ? "EVENTSTORY_MORE_INFOS" : "SIDESTORY_MORE_INFOS"));
}
