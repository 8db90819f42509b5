#pragma once
// A season's page of the album: a tile per collectible image of the season, kept by image name
// and never removed, and the "gained/all" counter. Its tab's badge aggregates the tiles'
// badges; shown, it scrolls to the first tile with a badge.
#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/RichText.h"
#include "engine/ScrollRect.h"
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/UI_ItemSecretSceneButton.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_AlbumSecretScenesSeasonWindow : public UI_SelectionWindow {
public:
    static constexpr float ItemDelaySeconds = 0.01f;
    static constexpr float ScrollSeconds = 0.3f;

    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<ScrollRectTweener> _scrollRectTweener;
    engine::Ref<engine::RichText> _unlockScoringLabel;
    std::vector<std::pair<std::string, engine::Ref<UI_ItemSecretSceneButton>>> _itemsDict;

    // `data` holds std::shared_ptr<SecretScene> items; anything else is refused whole.
    void UpdateList(const std::vector<std::any>& data) override;
    UI_ItemSecretSceneButton* GetItem(const std::string& name) const;

    void UpdateNotificationStatus() override;
    engine::Routine ShowItemsCoroutine() override;
    engine::Routine HideItemsCoroutine() override;

private:
    void ScrollTo(UI_ItemSecretSceneButton* tile);
};
