#pragma once
// The global yes/no popup.
#include <functional>
#include <string>

#include "engine/Delegate.h"
#include "framework/KorvMono.h"

class UI_Confirm : public KorvMono {
public:
    using CallbackEventHandler = engine::Delegate<void()>;

    static engine::Ref<UI_Confirm> _instance;
    static UI_Confirm* Instance() { return _instance.get(); }

    void Display(CallbackEventHandler callbackYes, const std::string& text);
    void Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo, const std::string& text);
    void Display(CallbackEventHandler callbackYes, CallbackEventHandler callbackNo, const std::string& text,
                 const std::string& yesLabel, const std::string& noLabel);
    bool IsReady() const;
    void Yes();
    void No();

    void Start() override;

private:
    CallbackEventHandler _callbackYes;
    CallbackEventHandler _callbackNo;
    std::string _text;
    bool _shown = false;
};
