#pragma once
// An on/off control. Setting isOn to a new value raises onValueChanged with it; Press() flips
// it when the toggle takes input.
#include "engine/Delegate.h"
#include "engine/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void set_isOn(bool value) {
        if (_isOn == value) return;
        _isOn = value;
        onValueChanged.Invoke(value);
    }
    void SetIsOnWithoutNotify(bool value) { _isOn = value; }
    bool Press() {
        if (!IsInteractable()) return false;
        set_isOn(!_isOn);
        return true;
    }

private:
    bool _isOn = false;
};

}  // namespace engine
