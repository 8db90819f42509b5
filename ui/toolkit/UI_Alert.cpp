#include "ui/toolkit/UI_Alert.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/i18n.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_Alert> UI_Alert::_instance;

namespace {
BackButton::BackButtonCallback BackKey(UI_Alert* alert) {
    return BackButton::BackButtonCallback::Bind(alert, &UI_Alert::No);
}
}  // namespace

// The alert follows no parent screen: it skips the screen base's start step.
void UI_Alert::Start() {
    KorvMono::Start();  // NOLINT(bugprone-parent-virtual-call): skipping the screen base is the point
    _instance = this;
}

void UI_Alert::Display(CallbackEventHandler callback, const std::string& text) {
    if (_displayState == DisplayStateAttribute::SHOWN) return;
    _callback = std::move(callback);
    BackButton::Register(BackKey(this));
    if (_mainTextLabel) _mainTextLabel->text = text;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Display Alert popup", text));
    if (_okLabel) _okLabel->text = i18n::GetInstance()->getTranslation("OK");
    Show();
}

void UI_Alert::Yes() {
    // Still shown while the callback runs, so an alert it asks for is ignored.
    CallbackEventHandler callback = _callback;
    if (callback) callback();
    BackButton::Unregister(BackKey(this));
    Hide();
}

void UI_Alert::No() {
    BackButton::Unregister(BackKey(this));
    Hide();
}
