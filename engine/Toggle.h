#pragma once
// An on/off control. Setting isOn to a new value raises onValueChanged with it; Press() flips
// it when the toggle takes input. In a ToggleGroup, turning on turns the group's other toggles
// off, and the group may refuse turning its last toggle off.
#include "engine/Delegate.h"
#include "engine/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    // Its on mark (a tick), drawn while it is on; none when it draws no mark of its state, as
    // a tap area that shows or hides something else.
    Ref<Behaviour> graphic;

    bool isOn() const { return _isOn; }
    void set_isOn(bool value);
    void SetIsOnWithoutNotify(bool value) { _isOn = value; }
    bool Press() {
        if (!IsInteractable()) return false;
        set_isOn(!_isOn);
        return true;
    }

    ToggleGroup* group() const;
    // Leaves the previous group and joins this one (null: none).
    void set_group(ToggleGroup* group);

    void OnDestroy() override;

private:
    bool _isOn = false;
    Ref<ToggleGroup> _group;
};

}  // namespace engine
