/*
 * Makes one button work both ways: the label and the direction of the switch both come from the
 * testBuild flag in ConfigSettings. A click only asks, and OnConfirmed makes the switch.
 */
#include "debug/DebugEnvironmentSwitcherWidget.h"

#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "ui/toolkit/UI_Confirm.h"

std::string DebugEnvironmentSwitcherWidget::LabelText() {
    auto settings = ConfigSettings::Settings();
    return settings && settings->testBuild ? "Switch to PROD" : "Switch to TEST";
}

void DebugEnvironmentSwitcherWidget::Awake() {
    KorvUI::Awake();
    RefreshLabel();
}

void DebugEnvironmentSwitcherWidget::OnEnable() {
    KorvUI::OnEnable();
    RefreshLabel();
}

void DebugEnvironmentSwitcherWidget::RefreshLabel() {
    if (_label) _label->text = LabelText();
}

void DebugEnvironmentSwitcherWidget::UI_Click() {
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm) return;
    confirm->Display(
        UI_Confirm::CallbackEventHandler::Bind(this, &DebugEnvironmentSwitcherWidget::OnConfirmed), nullptr,
        LabelText() + " ? ");
}

void DebugEnvironmentSwitcherWidget::OnConfirmed() {
    // Read again on confirming, so the direction follows the flag as it is now, not as it was at
    // the click.
    auto settings = ConfigSettings::Settings();
    if (!settings) return;
    // Each switch refuses on its own outside a run loaded as a test build.
    if (settings->testBuild)
        settings->SwitchToPROD();
    else
        settings->SwitchToTest();
    // The switch may have refused, so the label is rebuilt from the flag.
    RefreshLabel();
}
