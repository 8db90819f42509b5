#pragma once
// The debug button that switches the running game between the test and the production back
// end, after a confirmation. The switch itself refuses unless the run started as a test build.
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class DebugEnvironmentSwitcherWidget : public KorvUI {
public:
    engine::Ref<engine::RichText> _label;

    void UI_Click();
    // "Switch to PROD" in a test build, "Switch to TEST" otherwise.
    static std::string LabelText();

    void Awake() override;
    void OnEnable() override;

private:
    void RefreshLabel();
    void OnConfirmed();
};
