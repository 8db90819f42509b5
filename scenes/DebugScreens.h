#pragma once
// The story scene's debug tools of test builds, beside the dialogue box: a bar with the debug
// menu's button and the autobot's play and stop button, the menu's main window with its pages
// (status, effects, moods, missing assets, settings, autobot, environment switch), and a
// sprite-sheet extractor for one packaged sheet. Every object carries DeactivateOnRelease, so a
// production build shows none of them.
namespace scenes {

void BuildDebugScreens();

}  // namespace scenes
