/*
 * Checks the target before starting the routine and again after its wait, since the target can be
 * destroyed in between.
 */
#include "ui/toolkit/DeactivateScriptProcessScript.h"

#include "framework/KorvCoroutine.h"

void DeactivateScriptProcessScript::LaunchProcess() {
    if (!_targetScript) return;
    KorvCoroutine::Start(DisableAfter(_timeBeforeDeactivate));
}

engine::Routine DeactivateScriptProcessScript::DisableAfter(float seconds) {
    _targetScript->set_enabled(true);
    co_await engine::WaitForSeconds{seconds};
    if (_targetScript) _targetScript->set_enabled(false);
}
