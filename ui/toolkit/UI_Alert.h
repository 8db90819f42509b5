#pragma once
// The global one-button message popup. While it is shown a new Display is ignored whole (text,
// callback and back key stay the shown alert's). OK runs the callback, then closes; the back
// key closes without it. Reachable once its scene has started (the instance is set at start).
#include <string>

#include "engine/Delegate.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_Alert : public KorvUI {
public:
    using CallbackEventHandler = engine::Delegate<void()>;

    static engine::Ref<UI_Alert> _instance;
    engine::Ref<engine::RichText> _mainTextLabel;
    engine::Ref<engine::RichText> _okLabel;

    static UI_Alert* Instance() { return _instance.get(); }

    void Display(CallbackEventHandler callback, const std::string& text);
    void Yes();  // the OK button
    void No();   // the back key

    void Start() override;

private:
    CallbackEventHandler _callback;
};
