#pragma once
// The home screen's play button: refuses to show, and hides itself within a frame, while the
// game server refuses this version of the game.
#include "ui/toolkit/KorvUI.h"

class PlayGameButton : public KorvUI {
public:
    bool _hideIfWrongVersion = true;

    void Show() override;
    void Update() override;
};
