/*
 * Shows and hides the debug windows, skipping empty handles, and clears a click count once its
 * waiting time is over.
 */
#include "debug/UI_DebugMenu.h"

#include "engine/Time.h"

void UI_DebugMenu::OpenMainWindow() {
    if (_mainWindow) _mainWindow->Show();
}

void UI_DebugMenu::CloseMainWindow() {
    if (_mainWindow) _mainWindow->Hide();
    for (auto& window : _otherWindows)
        if (window) window->Hide();
}

void UI_DebugMenu::Reset() {
    _currentNumberClick = 0;
    _currentTimebetweenClick = 0;
}

void UI_DebugMenu::Update() {
    KorvUI::Update();
    // Without a count the clock stands still.
    if (_currentNumberClick <= 0) return;
    _currentTimebetweenClick += engine::Time::deltaTime;
    if (_currentTimebetweenClick >= _thresholdTime) Reset();
}
