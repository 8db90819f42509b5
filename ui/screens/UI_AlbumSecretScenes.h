#pragma once
// The collectible album: one tab per season, each page a tile per collectible image of the
// season and a counter of the gained ones, built and refreshed as every screen of season tabs is.
#include <any>
#include <vector>

#include "engine/Transform.h"
#include "ui/screens/SeasonTabsScreen.h"
#include "ui/screens/UI_AlbumSecretScenesSeasonWindow.h"

class UI_AlbumSecretScenesDiaporama;

class UI_AlbumSecretScenes : public SeasonTabsScreen<UI_AlbumSecretScenesSeasonWindow> {
public:
    static engine::Ref<UI_AlbumSecretScenes> _instance;
    static UI_AlbumSecretScenes* Instance() { return _instance.get(); }

    engine::Ref<UI_AlbumSecretScenesDiaporama> _diaporama;

    UI_AlbumSecretScenesDiaporama* Diaporama() const { return _diaporama.get(); }
    bool HasNotifications() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    std::vector<std::any> SeasonItems(const Season& season) const override;
};
