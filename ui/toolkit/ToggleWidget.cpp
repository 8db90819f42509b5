/*
 * Holds an on/off state and shows the object that matches it; a click takes the same setter as
 * code does.
 */
#include "ui/toolkit/ToggleWidget.h"

std::string ToggleWidget::Text() const {
    return _label ? _label->text : std::string();
}

void ToggleWidget::set_Text(const std::string& value) {
    if (_label) _label->text = value;
}

void ToggleWidget::set_IsOn(bool value) {
    _isOn = value;
    // Listeners see the new value with the old visuals.
    if (value)
        OnEvent.Invoke();
    else
        OffEvent.Invoke();
    // Reads _isOn afresh, so when a listener sets the switch again the visuals follow the last
    // value.
    UpdateUI();
}

void ToggleWidget::Init(bool state) {
    _isOn = state;
    UpdateUI();
}

void ToggleWidget::UI_Click() {
    set_IsOn(!_isOn);
}

void ToggleWidget::UpdateUI() {
    if (!_statusOn || !_statusOff) return;
    _statusOn->SetActive(_isOn);
    _statusOff->SetActive(!_isOn);
}
