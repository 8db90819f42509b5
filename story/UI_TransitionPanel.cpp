#include "story/UI_TransitionPanel.h"

engine::Ref<UI_TransitionPanel> UI_TransitionPanel::_instance;

void UI_TransitionPanel::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_TransitionPanel::FadeIn(Callback callback) {
    if (_fadeMode != FadeMode::Fade_In) {
        _fadeMode = FadeMode::Fade_In;
        Show();
    }
    // Not waiting for the fade: the callback comes at once, in that mode or not.
    if (callback) callback();
}

void UI_TransitionPanel::FadeOut(Callback callback) {
    if (_fadeMode != FadeMode::Fade_Out) {
        _fadeMode = FadeMode::Fade_Out;
        Hide();
    }
    if (callback) callback();
}

void UI_TransitionPanel::FadeInAndOut(float timeBeforeOut, Callback callback) {
    _callbackFinished = std::move(callback);
    _timeBeforeOut = timeBeforeOut;
    _fadeMode = FadeMode::Fade_In_And_Out;
    StopCoroutine(FadeRoutineName);
    // Shown before the routine starts: a panel hidden by deactivation runs nothing until then.
    Show();
    StartCoroutine(FadeRoutineName, FadeInAndOutCoroutine());
}

engine::Routine UI_TransitionPanel::FadeInAndOutCoroutine() {
    co_await engine::WaitForSeconds{_timeBeforeOut};
    Hide();
    // Taken first: the callback may start another fade.
    Callback callback = std::move(_callbackFinished);
    _callbackFinished = nullptr;
    if (callback) callback();
}
