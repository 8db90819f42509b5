#pragma once
// Gives a set of buttons and input fields the game's highlighted colour at start.
#include <vector>

#include "engine/GameObject.h"

class ColorButton : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Buttons;

    void Start() override;
};
