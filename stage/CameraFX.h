#pragma once
// The stage camera's zoom and move. Callers set a target and its flag; on the next frame a set
// flag starts a one-second ease-in-out tween of the main camera toward the target and is
// cleared. A zoom and a move asked for together start in the same frame.
#include "engine/Math.h"
#include "framework/KorvMono.h"

class CameraShake;

class CameraFX : public KorvMono {
public:
    static engine::Ref<CameraFX> _instance;  // set on its first frame
    static CameraFX* GetInstance() { return _instance.get(); }

    bool MustZoom = false;
    float orthographicSize = 10;
    bool MustTranslate = false;
    engine::Vector3 TranslateFinish;
    bool MustBoth = false;
    engine::Ref<CameraShake> CS;

    void Zooming();
    void AnimateCameraZoom(float size);
    void Translating();
    void AnimateCameraTranslate(engine::Vector3 v);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
