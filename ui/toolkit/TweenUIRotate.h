#pragma once
// Spins a UI object about its z axis for ever: _speed full turns a second, linear, through the
// value-animation package. Nothing in the tween stops it; it ends with its object.
#include "ui/toolkit/TweenUIBase.h"

class TweenUIRotate : public TweenUIBase {
public:
    bool _autoStart = true;
    float _speed = 1;

    void Start() override;
    void PlayForward() override;
    void PlayReverse() override {}
};
