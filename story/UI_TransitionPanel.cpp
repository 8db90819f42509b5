#include "story/UI_TransitionPanel.h"

engine::Ref<UI_TransitionPanel> UI_TransitionPanel::_instance;

void UI_TransitionPanel::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_TransitionPanel::FadeIn(Callback callback) {
    if (_fadeMode == FadeMode::Fade_In) return;
    _fadeMode = FadeMode::Fade_In;
    Show();
    if (callback) callback();
}

void UI_TransitionPanel::FadeOut(Callback callback) {
    if (_fadeMode == FadeMode::Fade_Out) return;
    _fadeMode = FadeMode::Fade_Out;
    Hide();
    if (callback) callback();
}
