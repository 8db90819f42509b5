#include "stage/CameraShake.h"

#include "engine/Time.h"
#include "framework/ExtensionMethods.h"
#include "stage/StageCalls.h"
#include "story/UI_InGameUI.h"

void CameraShake::Start() {
    KorvMono::Start();
    TakeDefaults();
    if (cam) camSize = cam->orthographicSize;
}

void CameraShake::TakeDefaults() {
    if (!camTransform) camTransform = transform();
    if (!cam) cam = engine::Camera::main();
}

void CameraShake::Shake(float /*s*/) {
    StageCalls::Note("Shake");
    TakeDefaults();
    // A new shake widens back to where the camera stands now, not to its first frame's size.
    if (!_shaking && cam) camSize = cam->orthographicSize;
    _shaking = true;
    StartCoroutine("ZoomIn", ZoomIn());
    engine::Ref<CameraShake> self(this);
    ExtensionMethods::Shake(camTransform.get(), _cycleCount, _intensity, _speed, _decreaseFactor, [self] {
        if (self) self->StartCoroutine("ZoomOut", self->ZoomOut());
    });
    if (UI_InGameUI* hud = UI_InGameUI::Instance())
        hud->Shake(_cycleCount, _uiIntensity, _speed, _decreaseFactor / 2);
}

engine::Routine CameraShake::ZoomIn() {
    co_await Blend(camSize, camSize * _cameraOrthographicSizeFactor);
}

engine::Routine CameraShake::ZoomOut() {
    co_await Blend(camSize * _cameraOrthographicSizeFactor, camSize);
    // A later request may have started a shake of its own since this one began widening.
    _shaking = false;
    for (const auto& shaking : ExtensionMethods::_shakeTrList)
        if (shaking && shaking == camTransform) _shaking = true;
}

engine::Routine CameraShake::Blend(float from, float to) {
    float t = 0;
    while (t < 1) {
        if (cam) cam->orthographicSize = from + (to - from) * t;
        t += 2 * engine::Time::deltaTime;
        co_await engine::NextFrame{};
    }
    if (cam) cam->orthographicSize = to;
}
