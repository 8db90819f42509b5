#pragma once
// Runs a component for a while: enables _targetScript, then disables it _timeBeforeDeactivate
// seconds later (when it still exists). The wait runs on the shared routine host; each launch
// starts a new wait and leaves earlier ones running. Without a target nothing happens.
#include "ui/toolkit/UIProcessScript.h"

class DeactivateScriptProcessScript : public UIProcessScript {
public:
    engine::Ref<engine::Behaviour> _targetScript;
    float _timeBeforeDeactivate = 1;

    void LaunchProcess() override;

private:
    engine::Routine DisableAfter(float seconds);
};
