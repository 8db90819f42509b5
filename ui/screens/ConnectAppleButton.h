#pragma once
// An Apple sign-in button. Where Apple sign-in is unsupported (here) it removes its own object
// when it starts; otherwise it shows itself once the Apple manager reports in.
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class ConnectAppleButton : public KorvUI {
public:
    engine::Ref<engine::RichText> _label;
    bool _isLinker = false;

    void Start() override;
    void OnDestroy() override;
    void OnInitComplete();
    void OnInitComplete(bool flag);
    void Toggle();
    void Logout();
    void Stop();
};
