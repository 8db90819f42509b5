/*
 * Tracks the toggles that registered themselves and switches them off, either all of them or all
 * but the one just turned on. Toggle::set_isOn calls in here after changing its own state.
 */
#include "engine/ToggleGroup.h"

#include <algorithm>

#include "engine/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle || std::find(_toggles.begin(), _toggles.end(), Ref<Toggle>(toggle)) != _toggles.end()) return;
    _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(_toggles, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    // Walk a copy: listeners of the toggles turned off may join or leave the group.
    const auto toggles = _toggles;
    for (const auto& t : toggles)
        if (t && t.get() != toggle && t->isOn()) {
            // The state changes before the listeners run, so they already read isOn as false.
            t->SetIsOnWithoutNotify(false);
            t->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : _toggles)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    const auto toggles = _toggles;
    for (const auto& t : toggles)
        if (t && t->isOn()) {
            // Going through set_isOn would leave the last toggle on when allowSwitchOff is false.
            t->SetIsOnWithoutNotify(false);
            t->onValueChanged.Invoke(false);
        }
}

}  // namespace engine
