/*
 * Waits in a coroutine, then turns off the object that this component sits on.
 */
#include "ui/screens/Desactivate.h"

void Desactivate::DesactivateAfter(int sec) {
    StartCoroutine(DesactivateRoutine(sec));
}

engine::Routine Desactivate::DesactivateRoutine(int sec) {
    co_await engine::WaitForSeconds{static_cast<float>(sec)};
    gameObject()->SetActive(false);
}
