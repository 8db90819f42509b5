#pragma once
// Marks an object for test builds only: outside them it deactivates itself at start.
#include "framework/KorvMono.h"

class DeactivateOnRelease : public KorvMono {
public:
    // Kept for the whole run of a process loaded as a test build, even once the environment
    // switch has turned the test-build flag off: what switches back must stay reachable.
    bool _keepWhileLoadedAsTestBuild = false;

    void Start() override;
};
