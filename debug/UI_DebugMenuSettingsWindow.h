#pragma once
// The debug page of graphics quality and performance: sets the quality level, starts the
// frame-rate measurement, shows the frame rate, the memory in use and the graphics device, flips
// the effects, colour moods and speaking highlight for this run, and unloads unused assets. The
// memory figure is computed once and cached; only the unload button renews it. Its display is
// refreshed in test builds only, every frame while shown.
#include <string>

#include "engine/RichText.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_DebugMenuSettingsWindow : public UI_SelectionWindow {
public:
    engine::Ref<TabsWidget> _performanceTabs;
    engine::Ref<engine::RichText> _fpsLabel;
    engine::Ref<engine::RichText> _lastAverageFpsLabel;
    engine::Ref<engine::RichText> _memoryUsageLabel;
    engine::Ref<::TabButton> _useFXBtn;
    engine::Ref<::TabButton> _highlightCharsBtn;
    engine::Ref<::TabButton> _looksBtn;
    engine::Ref<engine::RichText> _deviceSupportLabel;
    std::string _memoryString;
    int _refreshCount = 0;  // refreshes that did work, for tests

    void Start() override;
    void Show() override;
    void Update() override;

    void SetPerformanceLow();
    void SetPerformanceMedium();
    void SetPerformanceHigh();
    void SetPerformanceAuto();
    void SwitchFXState();
    void SwitchHighlightCharacter();
    void SwitchLooksState();
    void ClickOnUnloadUnusedAssets();

    // "12.3 MB memory": the allocator's bytes in use.
    static std::string MemoryText();
    static std::string DeviceSupportText();

private:
    void Refresh();
};
