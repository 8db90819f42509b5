#pragma once
// Shows its own object for a while: activates it, then deactivates it _timeBeforeDeactivate
// seconds later. The wait runs on the shared routine host, so it goes on while the object is
// off; each launch starts a new wait and leaves earlier ones running.
#include "ui/toolkit/UIProcessScript.h"

class DeactivateObjectProcessScript : public UIProcessScript {
public:
    float _timeBeforeDeactivate = 1;

    void LaunchProcess() override;

private:
    engine::Routine DeactivateAfter(float seconds);
};
