#pragma once
// The story scene's debug tools of test builds, beside the dialogue box: a bar with the debug
// menu's button and the autobot's play and stop button, the menu's main window with its pages
// (status, missing assets, settings, asset browsers, autobot, the stage features panel with the
// effect and mood explorers as tabs, environment switch), and a button that extracts one
// packaged sprite sheet. Settings read as "[x]"/"[ ]" switches in the terminal. A production
// build shows none of them. A process loaded as a test build keeps the menu and its
// environment switch when switched to production, so it can switch back; every tool goes.
namespace scenes {

void BuildDebugScreens();

}  // namespace scenes
