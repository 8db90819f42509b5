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

void UI_TransitionPanel::FadeInAndOut(float timeBeforeOut, Callback callback) {
    StartCoroutine("FadeInAndOutCoroutine", FadeInAndOutCoroutine(timeBeforeOut, std::move(callback)));
}

engine::Routine UI_TransitionPanel::FadeInAndOutCoroutine(float timeBeforeOut, Callback callback) {
    _fadeMode = FadeMode::Fade_In_And_Out;
    Show();
    co_await engine::WaitForSeconds{timeBeforeOut};
    _fadeMode = FadeMode::Fade_Out;
    Hide();
    if (callback) callback();
}
