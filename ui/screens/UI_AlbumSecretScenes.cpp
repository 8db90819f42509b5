/*
 * Feeds the season tabs with secret scenes and answers whether a season page has something new.
 * The last screen to wake is the one Instance returns.
 */
#include "ui/screens/UI_AlbumSecretScenes.h"

#include "story/Season.h"
#include "ui/screens/UI_AlbumSecretScenesDiaporama.h"

engine::Ref<UI_AlbumSecretScenes> UI_AlbumSecretScenes::_instance;

void UI_AlbumSecretScenes::Awake() {
    SeasonTabsScreen::Awake();
    _instance = this;
}

void UI_AlbumSecretScenes::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    SeasonTabsScreen::OnDestroy();
}

bool UI_AlbumSecretScenes::HasNotifications() const {
    // The list has no value until the progression first arrives; until then there is nothing to
    // report.
    if (!_seasonList) return false;
    for (const auto& page : *_seasonList)
        if (page && page->HasNotifications()) return true;
    return false;
}

std::vector<std::any> UI_AlbumSecretScenes::SeasonItems(const Season& season) const {
    const auto scenes = season.GetAllSecretScenes();
    // Each std::any holds an element of the scene list as it is, so a page must cast to exactly
    // that type.
    return std::vector<std::any>(scenes.begin(), scenes.end());
}
