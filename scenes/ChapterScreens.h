#pragma once
// The story scene's chapter screen (season tabs of chapter tiles, the side-story and event-story
// tabs) with its templates, the side-story-unlocked popup, and the small story menu shown with
// the dialogue whose buttons open the chapter screen and the album, with their editor values.
namespace scenes {

inline constexpr const char* kTabButtonTemplate = "UI/UI_TabButton";
inline constexpr const char* kSeasonPageTemplate = "UI/UI_ChaptersSeasonWindow";
inline constexpr const char* kChapterTileTemplate = "UI/UI_ItemChapterButton";
inline constexpr const char* kSideStoryPageTemplate = "UI/UI_SideStoriesWindow";
inline constexpr const char* kSideStoryTileTemplate = "UI/UI_ItemSideStory";

void BuildChapterScreens();
// The tab template alone, for a scene without the chapter screen (the home scene's settings).
void RegisterTabButtonTemplate();

}  // namespace scenes
