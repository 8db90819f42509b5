#pragma once
// The engine's toggle with a flip: Switch goes through the toggle's own setter, so its change
// listeners (and its group) see the flip.
#include "engine/Toggle.h"

class ToggleExtended : public engine::Toggle {
public:
    void Switch() { set_isOn(!isOn()); }
};
