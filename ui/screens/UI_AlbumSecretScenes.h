#pragma once
// The collectible album: one tab per season, each page a tile per collectible image of the
// season and a counter of the gained ones. Built at its first show, refreshed after; each show
// selects the current season's tab, and the first also asks the game server for the gained
// images once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Transform.h"
#include "ui/screens/UI_AlbumSecretScenesSeasonWindow.h"
#include "ui/toolkit/KorvUI.h"

class Progression;
class Season;
class UI_AlbumSecretScenesDiaporama;

class UI_AlbumSecretScenes : public KorvUI {
public:
    static engine::Ref<UI_AlbumSecretScenes> _instance;
    static UI_AlbumSecretScenes* Instance() { return _instance.get(); }

    bool _firstShow = true;
    std::string _itemTabButtonPrefab;
    engine::Ref<engine::Transform> _parentTabButton;
    std::string _tabWindowPrefab;
    engine::Ref<engine::Transform> _parentWindow;
    engine::Ref<UI_AlbumSecretScenesDiaporama> _diaporama;
    std::optional<std::vector<engine::Ref<UI_AlbumSecretScenesSeasonWindow>>> _seasonList;

    UI_AlbumSecretScenesDiaporama* Diaporama() const { return _diaporama.get(); }
    bool HasNotifications() const;

    void Show() override;
    void UpdateUI(bool setTab);
    void SelectTab(int32_t seasonId);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnProgressionStatus(Progression* progression);
    void RefreshWithoutTab();
    engine::Ref<UI_AlbumSecretScenesSeasonWindow> CreateSeasonUI(const Season& season);
    bool _setTab = false;
};
