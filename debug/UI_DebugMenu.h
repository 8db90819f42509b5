#pragma once
// The root of the debug menu of test builds: opens its main window (the debug pages' tabs) and
// closes it with every other debug window. Taps on the root are counted but open nothing.
#include <vector>

#include "ui/toolkit/KorvUI.h"

class UI_DebugMenu : public KorvUI {
public:
    engine::Ref<KorvUI> _mainWindow;
    std::vector<engine::Ref<KorvUI>> _otherWindows;
    int _numberClickToActivate = 2;
    float _thresholdTime = 1;
    int _currentNumberClick = 0;
    float _currentTimebetweenClick = 0;

    void OpenMainWindow();
    void CloseMainWindow();
    void Reset();
    void UI_Click() {}

    void Update() override;
};
