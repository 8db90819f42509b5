#pragma once
// A Facebook sign-in button. Its label reads the same logged in or out; a tap starts a log-in
// carrying the button's linked-connection flag (a session open already is closed first).
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class ConnectFacebookButton : public KorvUI {
public:
    engine::Ref<engine::RichText> _label;
    bool _isLinker = false;

    void Start() override;
    void OnDestroy() override;
    void OnLogIn(bool flag);
    void OnLogOut();
    void Toggle();
    void Stop();
};
