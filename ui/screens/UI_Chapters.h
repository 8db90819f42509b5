#pragma once
// The chapter screen of the story scene: a side-story tab (only while there are side stories)
// and an event-story tab, each a page of story tiles, and the pack offer on the side-story
// page. Showing it refreshes the tiles from the progression model; a tile tap is the story's
// own (buy, start, continue or restart). The season tabs with their chapter tiles are not here.
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/RichText.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class SideStory;
class UI_Chapters;

// One story's tile: a button whose label reads the story's name, status and price and, for an
// event story still to be bought, the time left, counted down every second; once the time is
// up the tile asks its screen to take the story away.
class SideStoryTileWidget : public KorvMono {
public:
    engine::Ref<engine::RichText> _label;
    engine::Ref<UI_Chapters> _chapters;

    void SetStory(std::shared_ptr<SideStory> story);
    std::shared_ptr<SideStory> Story() const { return _story.lock(); }
    // The tile's button.
    void UI_ClickOnTile();
    void UpdateLabel();
    const std::string& TimeLeftText() const { return _timeLeft; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine CountdownCoroutine();
    void OnStoryStateChange();
    void Unsubscribe();

    std::weak_ptr<SideStory> _story;
    std::string _timeLeft;
};

// The story's way to the chapter screen: a menu beside the dialogue box whose button opens it.
// It is up only while the box takes plain taps, so a choice, a typed answer or the chapter
// screen itself never share the screen with it.
class ChaptersMenuWidget : public KorvUI {
public:
    // The menu's button.
    void OpenChapters();

    void LateUpdate() override;
};

class UI_Chapters : public KorvUI {
public:
    static constexpr const char* SideStoryTabId = "SideStory";
    static constexpr const char* EventStoryTabId = "EventStory";
    static constexpr const char* CountdownRoutineName = "CountdownCoroutine";

    static engine::Ref<UI_Chapters> _instance;
    static UI_Chapters* Instance() { return _instance.get(); }

    // Scene data.
    std::string _tileTemplate;  // resource path of one tile, carrying a SideStoryTileWidget
    engine::Ref<TabButton> _sideStoryTab;
    engine::Ref<TabButton> _eventStoryTab;
    engine::Ref<engine::Transform> _sideStoryContainer;
    engine::Ref<engine::Transform> _eventStoryContainer;
    engine::Ref<engine::GameObject> _packBanner;
    engine::Ref<engine::RichText> _packBannerLabel;

    std::vector<engine::Ref<SideStoryTileWidget>> _sideStoryTiles;
    std::vector<engine::Ref<SideStoryTileWidget>> _eventStoryTiles;

    // Refreshes from the progression model, shows the screen and selects its first tab.
    void Show() override;
    void SelectTabSideStory();
    // Takes the tile's story out of the progression model's event stories and deletes the tile.
    void RemoveEventStory(SideStoryTileWidget* tile);
    void Refresh();
    // The pack is offered while no side story is paid; a purchase takes the banner down.
    void UpdatePackBanner();
    // The pack banner's button.
    void UI_ClickOnPack();

    void Awake() override;
    void OnDestroy() override;

private:
    void SyncTiles(const std::vector<std::shared_ptr<SideStory>>& stories,
                   std::vector<engine::Ref<SideStoryTileWidget>>& tiles, engine::Transform* container);
};
