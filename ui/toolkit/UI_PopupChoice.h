#pragma once
// The global popup with two choices and a cancel button. Each Display replaces the three
// answers and puts Cancel on the back-key stack (again on every call). The third label is the
// given text, or the translation of "CANCEL" when none is given (an empty text stays empty).
// An answer closes the popup, takes one Cancel off the stack, then runs its callback.
#include <optional>
#include <string>

#include "engine/Delegate.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_PopupChoice : public KorvUI {
public:
    using CallbackEventHandler = engine::Delegate<void()>;

    static engine::Ref<UI_PopupChoice> _instance;
    engine::Ref<engine::RichText> _mainTextLabel;
    engine::Ref<engine::RichText> _choice1Label;
    engine::Ref<engine::RichText> _choice2Label;
    engine::Ref<engine::RichText> _choice3Label;

    static UI_PopupChoice* Instance() { return _instance.get(); }

    void Display(CallbackEventHandler callbackChoice1, CallbackEventHandler callbackChoice2,
                 CallbackEventHandler callbackCancel, const std::string& text, const std::string& label1,
                 const std::string& label2, std::optional<std::string> label3 = std::nullopt);
    void Choice1();
    void Choice2();
    void Cancel();  // also the back key

    void Start() override;

private:
    void Answer(const CallbackEventHandler& callback);
    CallbackEventHandler _callbackCancel;
    CallbackEventHandler _callbackChoice1;
    CallbackEventHandler _callbackChoice2;
};
