#pragma once
// Raises one scene event when Apple or Facebook is logged in and the other when neither is,
// whenever either log-in state may have changed, also when the current save is settled (which
// restores a linked save's session).
#include "engine/Delegate.h"
#include "ui/toolkit/KorvUI.h"

class OnLoginEvents : public KorvUI {
public:
    engine::Event<> _onLoginEvent;
    engine::Event<> _onLogoutEvent;

    void Awake() override;
    void OnDestroy() override;
    void CheckLogins();
    void CheckLogins(bool isLinkedConnection);
};
