/*
 * Turns the effect's parameters into a colour and a fade time for the overlay fetched in Awake;
 * without an overlay nothing is applied.
 */
#include "stage/FXVignetting.h"

void FXVignetting::Awake() {
    FXInstance::Awake();
    _uiScript = UI_Vignetting::Instance();
}

void FXVignetting::ApplyParameters() {
    UI_Vignetting* overlay = _uiScript.get();
    if (!overlay) return;
    engine::Color color = GetColorParameter("color", engine::Color::black());
    const float time = GetFloatParameter("time", 1);
    _currentParameters.time = time;
    // Alpha is settled in stages: the colour's own, then "alpha", then "opacity", so opacity wins
    // when both are given. Only "opacity" is recorded as such.
    if (_parameters.contains("alpha")) color.a = GetFloatParameter("alpha", color.a);
    _currentParameters.opacity = FXParameters::NoOpacity;
    if (_parameters.contains("opacity")) {
        color.a = GetFloatParameter("opacity", color.a);
        _currentParameters.opacity = color.a;
    }
    _currentParameters.color = color;
    overlay->SetVignetting(color, time);
}

void FXVignetting::Destroy() {
    if (UI_Vignetting* overlay = _uiScript.get()) overlay->SetVignettingAlpha(0, 1);
    FXInstance::Destroy();
}

void FXVignetting::OnPerformanceQualityChangedEventHandler(PerformanceQuality) {}
