#pragma once
// The chapter screen of the story scene: one tab per season with a tile per chapter, the
// side-story tab (once the player has a side story) and the event-story tab (always). Built at
// its first show from the progression model and only refreshed after; each show selects the
// current season's tab. The first show also asks the game server for the gained images once.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "ui/screens/UI_ChaptersSeasonWindow.h"
#include "ui/screens/UI_ItemSideStoryButton.h"
#include "ui/screens/UI_SideStoriesWindow.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TabButton.h"

class Progression;
class Season;

// The story's way to the chapter screen and the album until the side menu takes them: a menu
// beside the dialogue box. It is up only while the box takes plain taps, so a choice, a typed
// answer or one of those screens never shares the screen with it.
class ChaptersMenuWidget : public KorvUI {
public:
    // The menu's buttons.
    void OpenChapters();
    void OpenAlbum();

    void LateUpdate() override;
};

class UI_Chapters : public KorvUI {
public:
    static engine::Ref<UI_Chapters> _instance;
    static UI_Chapters* Instance() { return _instance.get(); }

    // Scene data: resource paths of the templates, and where their copies go.
    std::string _itemTabButtonPrefab;  // a tab (TabButton with its badge widget)
    engine::Ref<engine::Transform> _parentTabButton;
    std::string _tabWindowPrefab;        // a season page (UI_ChaptersSeasonWindow)
    std::string _sideStoryWindowPrefab;  // a story page (UI_SideStoriesWindow)
    engine::Ref<engine::Transform> _parentWindow;

    // Index i is season i + 1's page; an entry stays empty when its templates were missing.
    std::optional<std::vector<engine::Ref<UI_ChaptersSeasonWindow>>> _seasonList;
    engine::Ref<UI_SideStoriesWindow> _sideStoryWindow;
    engine::Ref<UI_SideStoriesWindow> _eventStoryWindow;
    bool _firstShow = true;

    void Show() override;
    void UpdateUI(bool setTab);
    // Season ids are 1-based; outside the pages nothing is selected.
    void SelectTab(int32_t seasonId);
    void SelectTabSideStory();
    void RemoveEventStory(UI_ItemSideStoryButton* eventStoryButton);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnProgressionStatus(Progression* progression);
    void RefreshWithoutTab();
    engine::Ref<UI_ChaptersSeasonWindow> CreateSeasonUI(const Season& season);
    UI_SideStoriesWindow* CreateStoriesUI(const std::string& name, const std::string& tabKey, bool events,
                                          const std::vector<std::any>& list);
    TabButton* CreateTab(const std::string& text, UI_SelectionWindow* page);
    bool _setTab = false;
};
