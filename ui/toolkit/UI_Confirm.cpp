/*
 * Asks a yes/no question and reports the answer through delegates. The Display overloads store
 * both delegates and register the back key through Open, then fill the labels and show the popup.
 * Yes and No hide it, unregister the back key and only then call the stored delegate.
 */
#include "ui/toolkit/UI_Confirm.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/i18n.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_Confirm> UI_Confirm::_instance;

namespace {
BackButton::BackButtonCallback BackKey(UI_Confirm* confirm) {
    // Register and Unregister both get their delegate here, so they name the same object and
    // method.
    return BackButton::BackButtonCallback::Bind(confirm, &UI_Confirm::No);
}
void SetLabel(const engine::Ref<engine::RichText>& label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void UI_Confirm::Start() {
    KorvUI::Start();
    _instance = this;
}

void UI_Confirm::Open(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo) {
    _callbackYes = std::move(callbackYes);
    _callbackNo = std::move(callbackNo);
    BackButton::Register(BackKey(this));
}

void UI_Confirm::Display(CallbackEventHandler callbackYes, const std::string& text) {
    // The null No delegate means that refusing just closes the popup.
    Display(std::move(callbackYes), nullptr, text);
}

void UI_Confirm::Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo,
                         const std::string& text) {
    Open(std::move(callbackYes), std::move(callbackNo));
    SetLabel(_mainTextLabel, text);
    auto t = i18n::GetInstance();
    SetLabel(_yesLabel, t->getTranslation("OUI"));
    SetLabel(_noLabel, t->getTranslation("NON"));
    Show();
}

void UI_Confirm::Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo,
                         const std::string& text, const std::string& yesLabel, const std::string& noLabel) {
    Open(std::move(callbackYes), std::move(callbackNo));
    SetLabel(_mainTextLabel, text);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Display Confirm popup", text));
    SetLabel(_yesLabel, yesLabel);
    SetLabel(_noLabel, noLabel);
    Show();
}

bool UI_Confirm::IsReady() const {
    return static_cast<bool>(_mainTextLabel);
}

void UI_Confirm::Yes() {
    Hide();
    BackButton::Unregister(BackKey(this));
    // A copy, because the callback may call Display, which overwrites _callbackYes while the
    // delegate is still running.
    CallbackEventHandler callback = _callbackYes;
    if (callback) callback();
}

void UI_Confirm::No() {
    Hide();
    BackButton::Unregister(BackKey(this));
    CallbackEventHandler callback = _callbackNo;
    if (callback) callback();
}
