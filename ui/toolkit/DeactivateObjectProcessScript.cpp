/*
 * Each launch keeps its own timer: at the default 1 s, launches at 0 and 0.6 s deactivate at 1 and
 * 1.6 s.
 */
#include "ui/toolkit/DeactivateObjectProcessScript.h"

#include "framework/KorvCoroutine.h"

void DeactivateObjectProcessScript::LaunchProcess() {
    KorvCoroutine::Start(DeactivateAfter(_timeBeforeDeactivate));
}

engine::Routine DeactivateObjectProcessScript::DeactivateAfter(float seconds) {
    gameObject()->SetActive(true);
    co_await engine::WaitForSeconds{seconds};
    gameObject()->SetActive(false);
}
