#pragma once
// A tooltip panel. At most one is shown: showing one hides every other tooltip that still
// exists. A toggle can switch it (on hides, off shows), one frame after the toggle changes.
// Tooltips start hidden and hide when disabled.
#include <string>
#include <vector>

#include "engine/RichText.h"
#include "engine/Toggle.h"
#include "ui/toolkit/KorvUI.h"

class UI_Tooltip : public KorvUI {
public:
    static std::vector<engine::Ref<UI_Tooltip>> _tooltipList;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    engine::Ref<engine::RichText> _richText;
    std::string _localizationKey;

    const std::string& LocalizationKey() const { return _localizationKey; }
    void set_LocalizationKey(std::string key);
    void UpdateText();

    static void RegisterToolTip(UI_Tooltip* tooltip);
    static void HideAllTooltipsExcept(UI_Tooltip* tooltip);

    void Show() override;
    void UIClick_OnToggleChangeState(engine::Toggle* toggle);

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Routine ToggleChangeState(engine::Ref<engine::Toggle> toggle);
};
