#pragma once
// The global yes/no popup. Each Display replaces both answers, whatever the popup's state, and
// puts No on the back-key stack (again on every call). An answer closes the popup, takes one No
// off the stack, then runs its callback: the popup is already hidden, so the callback may show
// it again. Reachable once its scene has started (the instance is set at start).
#include <string>

#include "engine/Delegate.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_Confirm : public KorvUI {
public:
    using CallbackEventHandler = engine::Delegate<void()>;

    static engine::Ref<UI_Confirm> _instance;
    engine::Ref<engine::RichText> _mainTextLabel;
    engine::Ref<engine::RichText> _yesLabel;
    engine::Ref<engine::RichText> _noLabel;

    static UI_Confirm* Instance() { return _instance.get(); }

    void Display(CallbackEventHandler callbackYes, const std::string& text);
    // Buttons labelled with the translations of "OUI" and "NON".
    void Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo, const std::string& text);
    void Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo, const std::string& text,
                 const std::string& yesLabel, const std::string& noLabel);
    bool IsReady() const;
    void Yes();
    void No();  // also the back key

    void Start() override;

private:
    void Open(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo);
    CallbackEventHandler _callbackYes;
    CallbackEventHandler _callbackNo;
};
