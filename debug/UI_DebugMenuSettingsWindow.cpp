/*
 * Keeps the settings page in step with Performance and ConfigSettings. Start, Show and each Update
 * while visible run Refresh, which copies their state into the tabs, labels and switches. The
 * quality buttons act on Performance and refresh at once, while the switch buttons flip a flag and
 * leave the display to the next Update.
 */
#include "debug/UI_DebugMenuSettingsWindow.h"

#include <cstdio>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/ConfigSettings.h"
#include "framework/Performance.h"
#include "framework/PerformanceQuality.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"

namespace {
void ShowSwitch(const engine::Ref<TabButton>& button, bool on) {
    if (!button) return;
    if (on)
        button->SelectTab();
    else
        button->UnselectTab();
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}
}  // namespace

std::string UI_DebugMenuSettingsWindow::MemoryText() {
    char text[48];
    // Two divisions by 1024 turn bytes into megabytes: 1572864 bytes read "1.5 MB memory". A
    // longer text would be cut to fit the buffer, ending zero included.
    std::snprintf(text, sizeof text, "%.1f MB memory",
                  static_cast<double>(engine::Device::AllocatedBytes()) / 1024.0 / 1024.0);
    return text;
}

std::string UI_DebugMenuSettingsWindow::DeviceSupportText() {
    engine::Device::Graphics g = engine::Device::GraphicsFacts();
    return "graphicsDeviceType : " + g.deviceType + "\ngraphicsDeviceVersion : " + g.deviceVersion +
           "\ngraphicsMemorySize : " + std::to_string(g.memorySizeMB) +
           "\ngraphicsShaderLevel : " + std::to_string(g.shaderLevel) +
           "\nsupports32bitsIndexBuffer : " + TrueFalse(g.supports32bitsIndexBuffer) +
           "\nsupportsComputeShaders : " + TrueFalse(g.supportsComputeShaders);
}

void UI_DebugMenuSettingsWindow::Start() {
    UI_SelectionWindow::Start();
    Refresh();
}

void UI_DebugMenuSettingsWindow::Show() {
    Refresh();
    UI_SelectionWindow::Show();
}

void UI_DebugMenuSettingsWindow::Update() {
    UI_SelectionWindow::Update();
    if (DisplayState() != DisplayStateAttribute::HIDDEN) Refresh();
}

void UI_DebugMenuSettingsWindow::Refresh() {
    auto settings = ConfigSettings::Settings();
    // Outside a test build nothing is written and _refreshCount does not move.
    if (!settings || !settings->testBuild) return;
    ++_refreshCount;
    Performance* performance = Performance::Instance();
    // The tab is picked by name, so the button names have to match what QualityName returns.
    if (_performanceTabs && performance) _performanceTabs->SelectButton(QualityName(performance->Quality()));
    if (_fpsLabel && performance) _fpsLabel->text = std::to_string(performance->CurrentFPS());
    if (_lastAverageFpsLabel && performance)
        _lastAverageFpsLabel->text = std::to_string(performance->LastAverageFPS());
    if (_memoryString.empty()) _memoryString = MemoryText();
    if (_memoryUsageLabel) _memoryUsageLabel->text = _memoryString;
    ShowSwitch(_useFXBtn, settings->useFX);
    ShowSwitch(_highlightCharsBtn, settings->useHighlightCharacters);
    ShowSwitch(_looksBtn, settings->useLooks);
    // Filled only while empty, so the device facts are not gathered again every frame. A label
    // that already holds text keeps it.
    if (_deviceSupportLabel && _deviceSupportLabel->text.empty())
        _deviceSupportLabel->text = DeviceSupportText();
}

void UI_DebugMenuSettingsWindow::SetPerformanceLow() {
    if (Performance* p = Performance::Instance()) p->SetQuality(PerformanceQuality::LOW);
    Refresh();
}
void UI_DebugMenuSettingsWindow::SetPerformanceMedium() {
    if (Performance* p = Performance::Instance()) p->SetQuality(PerformanceQuality::MEDIUM);
    Refresh();
}
void UI_DebugMenuSettingsWindow::SetPerformanceHigh() {
    if (Performance* p = Performance::Instance()) p->SetQuality(PerformanceQuality::HIGH);
    Refresh();
}
void UI_DebugMenuSettingsWindow::SetPerformanceAuto() {
    // Sets no level here, unlike the three fixed choices; the tab follows when a later refresh
    // reads another level from Performance.
    if (Performance* p = Performance::Instance()) p->StartFPSCheck(nullptr);
    Refresh();
}

void UI_DebugMenuSettingsWindow::SwitchFXState() {
    if (auto s = ConfigSettings::Settings()) s->useFX = !s->useFX;
}
void UI_DebugMenuSettingsWindow::SwitchHighlightCharacter() {
    if (auto s = ConfigSettings::Settings()) s->useHighlightCharacters = !s->useHighlightCharacters;
}
void UI_DebugMenuSettingsWindow::SwitchLooksState() {
    if (auto s = ConfigSettings::Settings()) s->useLooks = !s->useLooks;
    Performance* p = Performance::Instance();
    if (!p) return;
    // The level ends where it was: HIGH goes to AUTO and back to HIGH, so SetQuality runs twice
    // with a level other than the one before. It has to be read before the first call, or AUTO
    // could be what is put back.
    PerformanceQuality before = p->Quality();
    p->SetQuality(PerformanceQuality::AUTO);
    p->SetQuality(before);
}

void UI_DebugMenuSettingsWindow::ClickOnUnloadUnusedAssets() {
    // This is the cached figure, taken when the text was first built or at the last unload, not at
    // this click.
    engine::Debug::Log(_memoryString + " before unload");
    engine::Resources::UnloadUnusedAssets();
    _memoryString = MemoryText();
    engine::Debug::Log(_memoryString + " after unload");
}
