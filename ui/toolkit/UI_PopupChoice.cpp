/*
 * Offers two choices and a cancel, each answered through a delegate stored by Display. The three
 * answer methods, and the back key through Cancel, all end in Answer, which hides the popup, drops
 * a back-key entry and then calls the delegate. That callback may call Display again, since Answer
 * does nothing to the popup afterwards.
 */
#include "ui/toolkit/UI_PopupChoice.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/i18n.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_PopupChoice> UI_PopupChoice::_instance;

namespace {
BackButton::BackButtonCallback BackKey(UI_PopupChoice* popup) {
    return BackButton::BackButtonCallback::Bind(popup, &UI_PopupChoice::Cancel);
}
void SetLabel(const engine::Ref<engine::RichText>& label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void UI_PopupChoice::Start() {
    KorvUI::Start();
    _instance = this;
}

void UI_PopupChoice::Display(CallbackEventHandler callbackChoice1, CallbackEventHandler callbackChoice2,
                             CallbackEventHandler callbackCancel, const std::string& text,
                             const std::string& label1, const std::string& label2,
                             std::optional<std::string> label3) {
    _callbackChoice1 = std::move(callbackChoice1);
    _callbackChoice2 = std::move(callbackChoice2);
    _callbackCancel = std::move(callbackCancel);
    BackButton::Register(BackKey(this));
    SetLabel(_mainTextLabel, text);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Display Choice popup", text));
    SetLabel(_choice1Label, label1);
    SetLabel(_choice2Label, label2);
    SetLabel(_choice3Label, label3 ? *label3 : i18n::GetInstance()->getTranslation("CANCEL"));
    Show();
}

void UI_PopupChoice::Answer(const CallbackEventHandler& callback) {
    // A copy: the callback may display the popup again.
    CallbackEventHandler chosen = callback;  // NOLINT(performance-unnecessary-copy-initialization)
    Hide();
    // Must come before the callback: a Display made there registers Cancel again, and a later
    // Unregister could take that new entry off.
    BackButton::Unregister(BackKey(this));
    // An empty delegate is allowed: the popup then just closes.
    if (chosen) chosen();
}

void UI_PopupChoice::Choice1() {
    Answer(_callbackChoice1);
}
void UI_PopupChoice::Choice2() {
    Answer(_callbackChoice2);
}
void UI_PopupChoice::Cancel() {
    Answer(_callbackCancel);
}
