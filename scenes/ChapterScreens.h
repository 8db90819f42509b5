#pragma once
// The story scene's chapter screen with its side-story and event-story tabs and its story tile
// template, the side-story-unlocked popup, and the small story menu shown with the dialogue
// whose "Chapters" button opens the chapter screen, with their editor values.
namespace scenes {

inline constexpr const char* kSideStoryTileTemplate = "UI/UI_ItemSideStory";

void BuildChapterScreens();

}  // namespace scenes
