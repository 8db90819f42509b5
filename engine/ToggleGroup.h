#pragma once
// Keeps at most one of its toggles on: a toggle of the group that turns on turns the others
// off. Without allowSwitchOff the toggle that is on cannot be turned off by itself.
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {

class Toggle;

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other registered toggle off (their listeners run).
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine
