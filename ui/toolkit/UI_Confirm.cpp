#include "ui/toolkit/UI_Confirm.h"

#include "framework/i18n.h"

engine::Ref<UI_Confirm> UI_Confirm::_instance;

void UI_Confirm::Start() {
    KorvMono::Start();
    _instance = this;
}

void UI_Confirm::Display(CallbackEventHandler callbackYes, const std::string& text) {
    Display(std::move(callbackYes), nullptr, text);
}

void UI_Confirm::Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo, const std::string& text) {
    auto t = i18n::GetInstance();
    Display(std::move(callbackYes), std::move(callbackNo), text, t->getTranslation("OUI"), t->getTranslation("NON"));
}

void UI_Confirm::Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo, const std::string& text,
                         const std::string&, const std::string&) {
    _callbackYes = std::move(callbackYes);
    _callbackNo = std::move(callbackNo);
    _text = text;
    _shown = true;
}

bool UI_Confirm::IsReady() const { return true; }

void UI_Confirm::Yes() {
    _shown = false;
    if (_callbackYes) _callbackYes();
}

void UI_Confirm::No() {
    _shown = false;
    if (_callbackNo) _callbackNo();
}
