#pragma once
// Removes its own object (a share button) on Android API levels above 22.
#include "framework/KorvMono.h"

class ScreenshotHideOnAndroid6 : public KorvMono {
public:
    static constexpr int LastLevelShown = 22;
    void Start() override;
};
