#pragma once
// The chapter screen of the story scene: one tab per season with a tile per chapter, the
// side-story tab (once the player has a side story) and the event-story tab (always), built and
// refreshed as every screen of season tabs is.
#include <any>
#include <string>
#include <vector>

#include "ui/screens/SeasonTabsScreen.h"
#include "ui/screens/UI_ChaptersSeasonWindow.h"
#include "ui/screens/UI_ItemSideStoryButton.h"
#include "ui/screens/UI_SideStoriesWindow.h"
#include "ui/toolkit/KorvUI.h"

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

class UI_Chapters : public SeasonTabsScreen<UI_ChaptersSeasonWindow> {
public:
    static engine::Ref<UI_Chapters> _instance;
    static UI_Chapters* Instance() { return _instance.get(); }

    std::string _sideStoryWindowPrefab;  // a story page (UI_SideStoriesWindow)
    engine::Ref<UI_SideStoriesWindow> _sideStoryWindow;
    engine::Ref<UI_SideStoriesWindow> _eventStoryWindow;

    void SelectTabSideStory();
    void RemoveEventStory(UI_ItemSideStoryButton* eventStoryButton);

    void Awake() override;
    void OnDestroy() override;

protected:
    std::vector<std::any> SeasonItems(const Season& season) const override;
    void UpdateOtherPages(Progression& progression) override;

private:
    UI_SideStoriesWindow* CreateStoriesUI(const std::string& name, const std::string& tabKey, bool events,
                                          const std::vector<std::any>& list);
};
