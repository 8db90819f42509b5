#pragma once
// An on/off switch of the screen toolkit with an object shown while on, one shown while off
// and a label. Setting IsOn raises OnEvent or OffEvent (also when the value did not change),
// then updates the visuals; Init shows a stored value without raising anything.
#include <string>

#include "engine/Delegate.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class ToggleWidget : public KorvUI {
public:
    bool _isOn = true;
    engine::Ref<engine::GameObject> _statusOn;
    engine::Ref<engine::GameObject> _statusOff;
    engine::Ref<engine::RichText> _label;
    engine::Event<> OnEvent;
    engine::Event<> OffEvent;

    // The label's text ("" without a label); set writes it unchanged.
    std::string Text() const;
    void set_Text(const std::string& value);
    bool IsOn() const { return _isOn; }
    void set_IsOn(bool value);
    void Init(bool state);
    // Flips the switch; bound to the widget's button.
    void UI_Click();
    // Only with both status objects: each shown exactly in its state.
    void UpdateUI();
};
