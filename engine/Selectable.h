#pragma once
// Base of the UI controls that take input (buttons, toggles, input fields). A control takes
// input only while it is interactable, active and enabled, and no canvas group above it
// refuses interaction.
#include "engine/Behaviour.h"
#include "engine/ColorBlock.h"

namespace engine {

class Selectable : public Behaviour {
public:
    bool interactable = true;
    ColorBlock colors;

    bool IsInteractable() const;
};

}  // namespace engine
