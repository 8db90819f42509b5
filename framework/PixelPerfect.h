#pragma once
// Keeps its camera's orthographic size at one world unit per `floatable` screen pixels.
#include "engine/Behaviour.h"

class PixelPerfect : public engine::Behaviour {
public:
    float floatable = 100;  // pixels per world unit

    void Update() override;
};
