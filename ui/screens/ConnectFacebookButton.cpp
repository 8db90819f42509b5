/*
 * Attaches to the linker's log-in and log-out events, sets the label at once from the current
 * state, and detaches on destruction. Stop has to bind the same object and methods that Start did,
 * so that the removal matches the handlers added.
 */
#include "ui/screens/ConnectFacebookButton.h"

#include "player/FBLinker.h"
#include "ui/screens/SignInText.h"

namespace {
using LogIn = FBLinker::LoginEvent::Handler;
using LogOut = engine::Event<>::Handler;
}  // namespace

void ConnectFacebookButton::Start() {
    KorvUI::Start();
    FBLinker* fb = FBLinker::Instance();
    fb->onLogIn += LogIn::Bind(this, &ConnectFacebookButton::OnLogIn);
    fb->onLogOut += LogOut::Bind(this, &ConnectFacebookButton::OnLogOut);
    // The events report later changes, so the state at start is applied here by a direct call.
    if (fb->IsLogged())
        OnLogIn(fb->isLinkedConnection);
    else
        OnLogOut();
}

void ConnectFacebookButton::Stop() {
    FBLinker* fb = FBLinker::_instance.get();
    if (!fb) return;
    fb->onLogIn -= LogIn::Bind(this, &ConnectFacebookButton::OnLogIn);
    fb->onLogOut -= LogOut::Bind(this, &ConnectFacebookButton::OnLogOut);
}

void ConnectFacebookButton::OnDestroy() {
    Stop();
    KorvUI::OnDestroy();
}

void ConnectFacebookButton::OnLogIn(bool) {
    if (_label) _label->text = SignInText("Facebook");
}

void ConnectFacebookButton::OnLogOut() {
    if (_label) _label->text = SignInText("Facebook");
}

void ConnectFacebookButton::Toggle() {
    FBLinker::Instance()->LogIn(_isLinker);
}
