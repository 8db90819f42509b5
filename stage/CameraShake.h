#pragma once
// The main camera's shake, asked for with the message "Shake". Least form: it counts the
// shakes; moving the camera and the in-story HUD comes with the stage.
#include "framework/KorvMono.h"

class CameraShake : public KorvMono {
public:
    // The argument is not used: the shake has its own settings.
    void Shake(float s);

    int _shakeCount = 0;
};
