#pragma once
// Tilt parallax: the object drifts against the device's tilt, within a box in world space.
#include "engine/Behaviour.h"
#include "engine/Math.h"

// No scene of this game holds it: nothing follows the device's tilt, and the stage's layers are
// placed by their controllers, which the tilt box would pull back.
class Parallax : public engine::Behaviour {
public:
    engine::Vector2 speed{2, 2};
    engine::Vector2 direction{-1, 0};
    float minX = -0.8f;
    float minY = -0.8f;
    float maxX = 0.8f;
    float maxY = 0.8f;
    bool horizontalMoveVertical = false;

    void Update() override;
};
