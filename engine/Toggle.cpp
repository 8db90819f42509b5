/*
 * Holds a toggle's state and its membership of a group, which is asked before a change and told
 * after it.
 */
#include "engine/Toggle.h"

#include "engine/ToggleGroup.h"

namespace engine {

void Toggle::set_isOn(bool value) {
    if (_isOn == value) return;
    ToggleGroup* g = _group.get();
    const bool grouped = g && g->isActiveAndEnabled();
    // The group keeps its last toggle on.
    if (!value && grouped && !g->allowSwitchOff && g->ActiveToggles().size() == 1) return;
    _isOn = value;
    // The state is already set here, and the others go off, with their listeners run, before this
    // toggle's own listeners hear of the change.
    if (value && grouped) g->NotifyToggleOn(this);
    onValueChanged.Invoke(value);
}

ToggleGroup* Toggle::group() const {
    return _group.get();
}

void Toggle::set_group(ToggleGroup* group) {
    if (_group.get() == group) return;
    if (_group) _group->UnregisterToggle(this);
    _group = group;
    if (group) group->RegisterToggle(this);
}

void Toggle::OnDestroy() {
    if (_group) _group->UnregisterToggle(this);
}

}  // namespace engine
