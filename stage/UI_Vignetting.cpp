/*
 * Both setters store a target colour and time, then go through ManualUpdate, which either sets the
 * image at once or runs the blend coroutine under one routine name. The blend reads the target
 * from the fields again on each frame.
 */
#include "stage/UI_Vignetting.h"

#include "engine/Time.h"

engine::Ref<UI_Vignetting> UI_Vignetting::_instance;

namespace {
constexpr const char* kColorRoutine = "ColorChange";
}

void UI_Vignetting::Awake() {
    KorvUI::Awake();
    _instance = this;
    _targetColor = engine::Color::clear();
    _targetTime = 0;
    ManualUpdate();
}

void UI_Vignetting::OnDestroy() {
    // A newer overlay may have taken the static reference, and it must not be cleared by the old
    // one.
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_Vignetting::SetVignetting(engine::Color color, float time) {
    _targetColor = color;
    _targetTime = time;
    ManualUpdate();
}

void UI_Vignetting::SetVignettingAlpha(float alpha, float time) {
    _targetColor.a = alpha;
    _targetTime = time;
    ManualUpdate();
}

void UI_Vignetting::ManualUpdate() {
    if (!_image) return;
    if (_targetTime > 0) {
        StartCoroutine(kColorRoutine, ColorChange());
    } else {
        // A blend still running would overwrite the colour on its next step.
        StopCoroutine(kColorRoutine);
        _image->color = _targetColor;
    }
}

engine::Routine UI_Vignetting::ColorChange() {
    const engine::Color from = _image ? _image->color : _targetColor;
    float t = 0;
    while (t < 1) {
        if (!_image) co_return;
        _image->color = {engine::Lerp(from.r, _targetColor.r, t), engine::Lerp(from.g, _targetColor.g, t),
                         engine::Lerp(from.b, _targetColor.b, t), engine::Lerp(from.a, _targetColor.a, t)};
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime / _targetTime;
    }
    // With a time of 2 s and frames of 0.5 s, t draws 0, 0.25, 0.5 and 0.75 and leaves the loop at
    // 1, so the exact target is set here.
    if (_image) _image->color = _targetColor;
}
