#pragma once
// The screen vignette: drives the story screen's overlay. Its exit fades the overlay to
// transparent over 1 s, keeping the colour; quality changes leave it alone.
#include "stage/FXInstance.h"
#include "stage/UI_Vignetting.h"

class FXVignetting : public FXInstance {
public:
    engine::Ref<UI_Vignetting> _uiScript;

    void Destroy() override;
    void ApplyParameters() override;
    void OnPerformanceQualityChangedEventHandler(PerformanceQuality quality) override;
    void Awake() override;
};
