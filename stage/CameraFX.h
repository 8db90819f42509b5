#pragma once
// The stage camera's zoom and move. Callers set a target and its flag; on the next frame a set
// flag starts a one-second animation toward the target and is cleared. Least form: the
// animations are counted and the targets kept; moving the camera comes with the stage.
#include "engine/Math.h"
#include "framework/KorvMono.h"

class CameraFX : public KorvMono {
public:
    static engine::Ref<CameraFX> _instance;  // set when it starts

    float orthographicSize = 5;
    bool MustZoom = false;
    engine::Vector3 TranslateFinish;
    bool MustTranslate = false;

    int _zoomAnimations = 0;
    int _translateAnimations = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
