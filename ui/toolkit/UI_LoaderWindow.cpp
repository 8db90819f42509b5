/*
 * Sets the canvas group's alpha before the base Show or Hide; without a canvas group only the base
 * step runs.
 */
#include "ui/toolkit/UI_LoaderWindow.h"

engine::Ref<UI_LoaderWindow> UI_LoaderWindow::_instance;

void UI_LoaderWindow::Awake() {
    KorvUI::Awake();
    _instance = this;
    if (!_canvasGroup) _canvasGroup = GetComponent<engine::CanvasGroup>();
}

void UI_LoaderWindow::Show() {
    if (_canvasGroup) _canvasGroup->alpha = 1;
    KorvUI::Show();
}

void UI_LoaderWindow::Hide() {
    if (_canvasGroup) _canvasGroup->alpha = 0;
    KorvUI::Hide();
}
