#pragma once
// The debug page of the effects on stage: the running effects as an effects text in an input
// field, kept up to date after each story step while shown; a submitted text is loaded as is.
#include <map>
#include <string>

#include "engine/InputField.h"
#include "stage/FXInstance.h"
#include "story/HistoireEngine.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_DebugMenuFXExplorer : public UI_SelectionWindow {
public:
    std::map<std::string, engine::Ref<FXInstance>> _dict;
    engine::Ref<engine::InputField> _input;
    engine::Ref<HistoireEngine> _story;

    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void OnValidateInputField();
    void UpdateFX();
    // "dust;godrays(speed=2)": each running effect's name and changed parameters, ';'-separated.
    static std::string GenerateExpression(const std::map<std::string, engine::Ref<FXInstance>>& effects);

private:
    void OnNewScreenHandler();
};
