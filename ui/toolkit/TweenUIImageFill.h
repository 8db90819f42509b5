#pragma once
// Runs the fill amount of the image on the same object between two values on a per-frame
// routine; each direction restarts only its own routine.
#include "engine/Image.h"
#include "ui/toolkit/TweenUIBase.h"

class TweenUIImageFill : public TweenUIBase {
public:
    float _origine = 0;
    float _destination = 1;
    float _duration = 0.3f;
    engine::Ref<engine::Image> _image;

    void Awake() override;
    void PlayForward() override;
    void PlayReverse() override;

private:
    engine::Routine FillRoutine(bool forward);
};
