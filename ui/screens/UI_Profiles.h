#pragma once
// The profile page of the settings screen: one row per save the device knows, the current save
// marked and scrolled into view. It follows the save manager's profile changes from its start
// to its destruction, shown or not; changes within one frame give one refresh, at the end of
// that frame. Kept rows keep their place, new rows come after them. A page without a row
// template shows nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "player/SavesManager.h"
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/UI_ItemProfile.h"
#include "ui/toolkit/TabButton.h"  // the base page holds a Ref to its tab
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_Profiles : public UI_SelectionWindow {
public:
    using RowTable = InsertionOrderedTable<engine::Ref<UI_ItemProfile>>;
    static constexpr const char* NoSaveKey = "no save";

    RowTable _dictUIItems;
    RowTable _dictUIItemsExisting;
    RowTable _dictUIItemsCreated;
    std::optional<SavesManager::ProfileTable> _profilesList;
    engine::Ref<engine::ScrollRect> _scrollView;
    engine::Ref<ScrollRectTweener> _scrollRectTweener;
    engine::Ref<engine::GameObject> _fbButtonOtherAccount;
    engine::Ref<engine::GameObject> _appleButtonOtherAccount;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Show() override;

    void OnProfilesChangeEventHandler(const SavesManager::ProfileTable& profilesList);
    UI_ItemProfile* GetUIProfile(const std::shared_ptr<SavesManager::Profile>& profile);
    UI_ItemProfile* CreateUIItem(std::shared_ptr<SavesManager::Profile> profile);
    void ClearUIList();

private:
    engine::Routine RefreshCoroutine();
    void StartRefresh();
    void ScrollTo(UI_ItemProfile* row);
    bool HasRowTemplate() const;
    // A change that came while the page was inactive; refreshed when it becomes active.
    bool _refreshPending = false;
};
