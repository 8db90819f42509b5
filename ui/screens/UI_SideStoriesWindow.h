#pragma once
// The side-story page and the event-story page of the chapter screen (one class, flagged
// IsEventStories for the second): one tile per story, kept by story index in the model's order,
// the pack banner while at least four side stories are offered and none is paid, the event
// banner and the empty-page text. Its tab's badge aggregates the tiles' badges; shown, it
// scrolls to the last tile whose story was just unlocked.
#include <any>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/RichText.h"
#include "engine/ScrollRect.h"
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/UI_ItemSideStoryButton.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class SideStory;

class UI_SideStoriesWindow : public UI_SelectionWindow {
public:
    static constexpr float ItemDelaySeconds = 0.01f;
    static constexpr float ScrollSeconds = 0.3f;
    static constexpr int PackBannerMinStories = 4;

    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::GameObject> _eventStoryBanner;
    engine::Ref<engine::RichText> _eventStoryBannerLabel;
    engine::Ref<engine::GameObject> _eventStoryNoItem;
    engine::Ref<engine::RichText> _eventStoryNoItemLabel;
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<ScrollRectTweener> _scrollRectTweener;
    engine::Ref<engine::RichText> _bannerLabel;
    engine::Ref<engine::RichText> _bannerPriceLabel;
    std::vector<std::pair<int32_t, engine::Ref<UI_ItemSideStoryButton>>> _itemsDict;

    bool IsEventStories() const { return _isEventStories; }
    void SetIsEventStories(bool value) { _isEventStories = value; }

    // `data` holds std::shared_ptr<SideStory> items; anything else is refused whole.
    void UpdateList(const std::vector<std::any>& data) override;
    void DeleteStory(UI_ItemSideStoryButton* storyButton);
    UI_ItemSideStoryButton* GetItem(int32_t index) const;
    void UpdateBannerStatus();
    void UI_ClickOnBanner();
    void UI_ClickOnMoreInfos();

    void UpdateNotificationStatus() override;
    engine::Routine ShowItemsCoroutine() override;
    engine::Routine HideItemsCoroutine() override;
    void OnDestroy() override;

private:
    void CreateItem(const std::shared_ptr<SideStory>& story);
    // The banner follows the story each tile shows now; a replaced story is let go.
    void Follow(const std::shared_ptr<SideStory>& story);
    void Unfollow(const std::shared_ptr<SideStory>& story);
    void ScrollTo(UI_ItemSideStoryButton* tile);

    bool _isEventStories = false;
    std::vector<std::weak_ptr<SideStory>> _followed;
};
