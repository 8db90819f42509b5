/*
 * Turns request flags into tweens: Update reads the flags, Zooming or Translating starts a tween
 * from the camera's present state, and the Animate callbacks write each step to the main camera.
 * The target must be in place before its flag is set, because the tween takes it when it starts.
 */
#include "stage/CameraFX.h"

#include "engine/Camera.h"
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/ValueAnimation.h"
#include "stage/CameraShake.h"

engine::Ref<CameraFX> CameraFX::_instance;

// The latest one to start takes over the instance, even if another is already registered.
void CameraFX::Start() {
    KorvMono::Start();
    _instance = this;
}

void CameraFX::Update() {
    // The zoom runs here and its flag is cleared, while the move flag stays set for the block
    // below, so each starts once.
    if (MustBoth) {
        MustZoom = true;
        MustTranslate = true;
        MustBoth = false;
        Zooming();
        MustZoom = false;
    } else if (MustZoom) {
        Zooming();
        MustZoom = false;
    }
    if (MustTranslate) {
        Translating();
        MustTranslate = false;
    }
}

// The shake is switched off for good before any tween; it still answers "Shake" when asked.
void CameraFX::Zooming() {
    CS = GetComponent<CameraShake>();
    if (CS) CS->set_enabled(false);
    engine::Camera* camera = engine::Camera::main();
    // Without a main camera the tween starts at its own target and changes nothing.
    const float from = camera ? camera->orthographicSize : orthographicSize;
    engine::ValueAnimation::Value(gameObject(), from, orthographicSize, 1, engine::EaseType::EaseInOutCubic,
                                  engine::Delegate<void(float)>::Bind(this, &CameraFX::AnimateCameraZoom));
}

void CameraFX::AnimateCameraZoom(float size) {
    // The main camera is looked up at each step, so the tween survives its loss or replacement.
    if (engine::Camera* camera = engine::Camera::main()) camera->orthographicSize = size;
}

void CameraFX::Translating() {
    CS = GetComponent<CameraShake>();
    if (CS) CS->set_enabled(false);
    engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 from = camera ? camera->transform()->position() : TranslateFinish;
    // The target is a full world position: its z moves the camera too, so callers must fill it in.
    engine::ValueAnimation::Value(
        gameObject(), from, TranslateFinish, 1, engine::EaseType::EaseInOutCubic,
        engine::Delegate<void(engine::Vector3)>::Bind(this, &CameraFX::AnimateCameraTranslate));
}

void CameraFX::AnimateCameraTranslate(engine::Vector3 v) {
    if (engine::Camera* camera = engine::Camera::main()) camera->transform()->set_position(v);
}

void CameraFX::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}
