#pragma once
// The debug page of the autobot's pace and rules. Every setter goes through Autobot::Instance,
// so it makes the bot when none is alive; the tabs follow the bot in test builds.
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_DebugMenuAutobotWindow : public UI_SelectionWindow {
public:
    engine::Ref<TabsWidget> _speedTabs;
    engine::Ref<TabsWidget> _normalChoiceTabs;
    engine::Ref<TabsWidget> _secretSceneChoiceTabs;
    engine::Ref<::TabButton> _autoClosePopupBtn;

    void Start() override;
    void Show() override;

    void ToggleAutoClosePopup();
    void SetTimeIntervalVeryFast();
    void SetTimeIntervalFast();
    void SetTimeIntervalNormal();
    void SetTimeIntervalSlow();
    void SetTimeIntervalVerySlow();
    void SetNormalChoiceModeRandom();
    void SetNormalChoiceModeAlwaysFirst();
    void SetNormalChoiceModeAlwaysSecond();
    void SetNormalChoiceModeNone();
    void SetNormalChoiceModeBest();
    void SetNormalChoiceModeWorst();
    void SetSecretSceneChoiceModeUnlock();
    void SetSecretSceneChoiceModeNormal();
    void SetSecretSceneChoiceModeNone();

    void Refresh();
};
