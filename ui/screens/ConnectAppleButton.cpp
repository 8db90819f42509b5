/*
 * Connects the button to the Apple manager's log-in and log-out events and shows it when either
 * arrives or the manager is already initialized. Start attaches the handlers and Stop detaches
 * them, both on an unsupported platform and on destruction. Toggle only copies the button's linked
 * flag to the manager; it starts no log-in itself.
 */
#include "ui/screens/ConnectAppleButton.h"

#include "player/AppleSignInManager.h"
#include "ui/screens/SignInText.h"

namespace {
using LogIn = AppleSignInManager::LoginEvent::Handler;
using LogOut = engine::Event<>::Handler;
// OnInitComplete is overloaded, so the cast picks the version whose parameters fit the event.
LogIn InHandler(ConnectAppleButton* b) {
    return LogIn::Bind(b,
                       static_cast<void (ConnectAppleButton::*)(bool)>(&ConnectAppleButton::OnInitComplete));
}
LogOut OutHandler(ConnectAppleButton* b) {
    return LogOut::Bind(b, static_cast<void (ConnectAppleButton::*)()>(&ConnectAppleButton::OnInitComplete));
}
}  // namespace

void ConnectAppleButton::Start() {
    KorvUI::Start();
    AppleSignInManager* apple = AppleSignInManager::Instance();
    apple->onLogIn += InHandler(this);
    apple->onLogOut += OutHandler(this);
    if (!apple->IsSupported()) {
        Stop();
        engine::Object::Destroy(gameObject());
        return;
    }
    if (apple->IsInitialized()) OnInitComplete();
}

void ConnectAppleButton::Stop() {
    // Reads the stored pointer, so an absent manager simply ends the method.
    AppleSignInManager* apple = AppleSignInManager::_instance.get();
    if (!apple) return;
    apple->onLogIn -= InHandler(this);
    apple->onLogOut -= OutHandler(this);
}

void ConnectAppleButton::OnDestroy() {
    Stop();
    KorvUI::OnDestroy();
}

void ConnectAppleButton::OnInitComplete() {
    if (_label) _label->text = SignInText("Apple");
    Show();
}

void ConnectAppleButton::OnInitComplete(bool) {
    OnInitComplete();
}

void ConnectAppleButton::Toggle() {
    AppleSignInManager::Instance()->isLinkedConnection = _isLinker;
}

void ConnectAppleButton::Logout() {
    AppleSignInManager::Instance()->LogOut();
}
