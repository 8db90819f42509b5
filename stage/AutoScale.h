#pragma once
// Sets its camera's orthographic size once when created, and steps it by hand from buttons a
// scene may set up.
#include "framework/KorvMono.h"

class AutoScale : public KorvMono {
public:
    float defaultRatio = 10;
    float parallaxRatio = 0.9f;

    void Awake() override;
    void scaleMore();
    void scaleLess();

private:
    void ScaleBy(float step);
};
