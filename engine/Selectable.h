#pragma once
// Base of the UI controls that take input (buttons, toggles, input fields). A control takes
// input only while it is interactable, active and enabled, and no canvas group above it
// refuses interaction.
#include "engine/Behaviour.h"
#include "engine/ColorBlock.h"

namespace engine {

class Selectable;

// Where pad and keyboard focus moves from a control; the explicit entries are read in
// Explicit mode.
struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;
};

class Selectable : public Behaviour {
public:
    bool interactable = true;
    ColorBlock colors;
    engine::Navigation navigation;

    bool IsInteractable() const;
};

}  // namespace engine
