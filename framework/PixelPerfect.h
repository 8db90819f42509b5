#pragma once
// Keeps its camera's orthographic size at one world unit per `floatable` screen pixels.
#include "engine/Behaviour.h"

// No scene of this game holds it: the story camera's size belongs to its zooms.
class PixelPerfect : public engine::Behaviour {
public:
    float floatable = 100;  // pixels per world unit

    void Update() override;
};
