#pragma once
// The story scene's album: its root screen, the collectible album (season tabs of image tiles),
// the slideshow with its arrows and counter, their templates, and the object whose audio source
// plays the interface sounds.
namespace scenes {

inline constexpr const char* kAlbumSeasonPageTemplate = "UI/UI_AlbumSecretScenesSeasonWindow";
inline constexpr const char* kSecretSceneTileTemplate = "UI/UI_ItemSecretSceneButton";
inline constexpr const char* kAlbumPageTemplate = "UI/AlbumItemWidget";
inline constexpr const char* kAlbumLockedSprite = "Sprites/UI/album_locked";

void BuildAlbumScreens();

}  // namespace scenes
