#pragma once
// The main camera's shake, asked for with the message "Shake": the camera is pulled in by 5 %
// over about half a second, its transform and the in-story HUD shake, and once the camera's
// own shake ends it widens back. The widening returns to the size the camera had when the
// running shake began, so a zoom made before the shake is kept.
#include "engine/Camera.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "framework/KorvMono.h"

class CameraShake : public KorvMono {
public:
    engine::Ref<engine::Transform> camTransform;  // its own transform when not set
    engine::Ref<engine::Camera> cam;              // the main camera when not set
    float camSize = 0;

    float _cameraOrthographicSizeFactor = 0.95f;
    int _cycleCount = 5;
    float _speed = 15;
    float _decreaseFactor = 0.7f;
    float _intensity = 1;
    float _uiIntensity = 10;

    // The argument is not used: the shake has its own settings. Answered while switched off too.
    void Shake(float s);
    engine::Routine ZoomIn();
    engine::Routine ZoomOut();

    void Start() override;

private:
    void TakeDefaults();
    engine::Routine Blend(float from, float to);
    bool _shaking = false;  // from a shake's start to the end of its widening
};
