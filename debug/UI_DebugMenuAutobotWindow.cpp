/*
 * Mirrors the autobot's settings in tabs and writes clicks back to it. Control runs in a circle: a
 * setter changes the bot, then Refresh reads the bot again and selects the matching tabs, so the
 * widgets hold no setting of their own. Each widget may be absent and is then skipped.
 */
#include "debug/UI_DebugMenuAutobotWindow.h"

#include "debug/Autobot.h"
#include "framework/ConfigSettings.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"

using Speed = Autobot::SpeedMode;
using Choice = Autobot::ChoiceType;
using Secret = Autobot::SecretSceneChoiceType;

void UI_DebugMenuAutobotWindow::Start() {
    UI_SelectionWindow::Start();
    Refresh();
}

// Refreshes before the base Show, so the page appears with the bot's present settings, even if
// they changed while it was hidden.
void UI_DebugMenuAutobotWindow::Show() {
    Refresh();
    UI_SelectionWindow::Show();
}

void UI_DebugMenuAutobotWindow::Refresh() {
    auto settings = ConfigSettings::Settings();
    // Returns before asking for the bot, so outside test builds a refresh neither touches the tabs
    // nor calls Autobot::Instance.
    if (!settings || !settings->testBuild) return;
    Autobot* bot = Autobot::Instance();
    if (!bot) return;
    if (_autoClosePopupBtn) {
        if (bot->IsAutoClosePopup())
            _autoClosePopupBtn->SelectTab();
        else
            _autoClosePopupBtn->UnselectTab();
    }
    if (_speedTabs) _speedTabs->SelectButton(Autobot::SpeedName(bot->Speed()));
    if (_normalChoiceTabs) _normalChoiceTabs->SelectButton(Autobot::ChoiceName(bot->ChoiceMode()));
    if (_secretSceneChoiceTabs)
        _secretSceneChoiceTabs->SelectButton(Autobot::SecretSceneChoiceName(bot->SecretSceneChoiceMode()));
}

// The button's own state decides the new value, not the bot's: selected turns the option off,
// unselected turns it on. A missing button counts as unselected, so the call then turns it on.
void UI_DebugMenuAutobotWindow::ToggleAutoClosePopup() {
    Autobot* bot = Autobot::Instance();
    if (_autoClosePopupBtn && _autoClosePopupBtn->IsSelected()) {
        _autoClosePopupBtn->UnselectTab();
        if (bot) bot->SetIsAutoClosePopup(false);
    } else {
        if (_autoClosePopupBtn) _autoClosePopupBtn->SelectTab();
        if (bot) bot->SetIsAutoClosePopup(true);
    }
}

// Each use defines one complete method, so its line takes no semicolon. Refresh runs even when
// there is no bot to set.
#define QUENDAL_AUTOBOT_SETTER(method, setter, value)               \
    void UI_DebugMenuAutobotWindow::method() {                      \
        if (Autobot* bot = Autobot::Instance()) bot->setter(value); \
        Refresh();                                                  \
    }
QUENDAL_AUTOBOT_SETTER(SetTimeIntervalVeryFast, SetSpeed, Speed::VERY_FAST)
QUENDAL_AUTOBOT_SETTER(SetTimeIntervalFast, SetSpeed, Speed::FAST)
QUENDAL_AUTOBOT_SETTER(SetTimeIntervalNormal, SetSpeed, Speed::NORMAL)
QUENDAL_AUTOBOT_SETTER(SetTimeIntervalSlow, SetSpeed, Speed::SLOW)
QUENDAL_AUTOBOT_SETTER(SetTimeIntervalVerySlow, SetSpeed, Speed::VERY_SLOW)
QUENDAL_AUTOBOT_SETTER(SetNormalChoiceModeRandom, SetChoiceMode, Choice::RANDOM)
QUENDAL_AUTOBOT_SETTER(SetNormalChoiceModeAlwaysFirst, SetChoiceMode, Choice::ALWAYS_1ST)
QUENDAL_AUTOBOT_SETTER(SetNormalChoiceModeAlwaysSecond, SetChoiceMode, Choice::ALWAYS_2ND)
QUENDAL_AUTOBOT_SETTER(SetNormalChoiceModeNone, SetChoiceMode, Choice::NONE)
QUENDAL_AUTOBOT_SETTER(SetNormalChoiceModeBest, SetChoiceMode, Choice::BEST)
QUENDAL_AUTOBOT_SETTER(SetNormalChoiceModeWorst, SetChoiceMode, Choice::WORST)
QUENDAL_AUTOBOT_SETTER(SetSecretSceneChoiceModeUnlock, SetSecretSceneChoiceMode, Secret::ALWAYS_UNLOCK)
QUENDAL_AUTOBOT_SETTER(SetSecretSceneChoiceModeNormal, SetSecretSceneChoiceMode, Secret::ALWAYS_NON_UNLOCK)
QUENDAL_AUTOBOT_SETTER(SetSecretSceneChoiceModeNone, SetSecretSceneChoiceMode, Secret::NONE)
#undef QUENDAL_AUTOBOT_SETTER
