#include "stage/CameraFX.h"

engine::Ref<CameraFX> CameraFX::_instance;

void CameraFX::Start() {
    KorvMono::Start();
    _instance = this;
}

void CameraFX::Update() {
    if (MustZoom) {
        MustZoom = false;
        ++_zoomAnimations;
    }
    if (MustTranslate) {
        MustTranslate = false;
        ++_translateAnimations;
    }
}

void CameraFX::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}
