#include "ui/screens/UI_FirstLaunch.h"

#include "framework/i18n.h"
#include "player/AppleSignInManager.h"
#include "ui/screens/SignInText.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_FirstLaunch> UI_FirstLaunch::_instance;

namespace {
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}

void SetText(const engine::Ref<engine::RichText>& label, const std::string& text) {
    if (label) label->text = text;
}

BackButton::BackButtonCallback BackKey(UI_FirstLaunch* prompt) {
    return BackButton::BackButtonCallback::Bind(prompt, &UI_FirstLaunch::Cancel);
}
using LogIn = AppleSignInManager::LoginEvent::Handler;
using LogOut = engine::Event<>::Handler;
}  // namespace

void UI_FirstLaunch::Start() {
    KorvUI::Start();
    _instance = this;
    if (_appleSignInButton) _appleSignInButton->SetActive(false);
    AppleSignInManager* apple = AppleSignInManager::Instance();
    apple->onLogIn +=
        LogIn::Bind(this, static_cast<void (UI_FirstLaunch::*)(bool)>(&UI_FirstLaunch::DisplayAppleSignIn));
    apple->onLogOut +=
        LogOut::Bind(this, static_cast<void (UI_FirstLaunch::*)()>(&UI_FirstLaunch::DisplayAppleSignIn));
    if (apple->IsInitialized()) DisplayAppleSignIn();
}

void UI_FirstLaunch::Stop() {
    AppleSignInManager* apple = AppleSignInManager::_instance.get();
    if (!apple) return;
    apple->onLogIn -=
        LogIn::Bind(this, static_cast<void (UI_FirstLaunch::*)(bool)>(&UI_FirstLaunch::DisplayAppleSignIn));
    apple->onLogOut -=
        LogOut::Bind(this, static_cast<void (UI_FirstLaunch::*)()>(&UI_FirstLaunch::DisplayAppleSignIn));
}

void UI_FirstLaunch::OnDestroy() {
    Stop();
    KorvUI::OnDestroy();
}

void UI_FirstLaunch::DisplayAppleSignIn() {
    if (_appleSignInButton) _appleSignInButton->SetActive(true);
    Stop();
}

void UI_FirstLaunch::DisplayAppleSignIn(bool) {
    DisplayAppleSignIn();
}

void UI_FirstLaunch::Display(CallbackEventHandler cContinue, CallbackEventHandler cApple,
                             CallbackEventHandler cFacebook, CallbackEventHandler cCancel) {
    _callbackContinue = std::move(cContinue);
    _callbackApple = std::move(cApple);
    _callbackFacebook = std::move(cFacebook);
    _callbackCancel = std::move(cCancel);
    BackButton::Register(BackKey(this));
    SetText(_mainTextLabel, T("EXPLI_CONNECTION"));
    SetText(_continueLabel, T("CHAPTER_CONTINUE"));
    SetText(_appleLabel, SignInText("Apple"));
    SetText(_facebookLabel, SignInText("Facebook"));
    Show();
}

void UI_FirstLaunch::Answer(const CallbackEventHandler& action) {
    // A copy: the action may display the prompt again.
    CallbackEventHandler chosen = action;  // NOLINT(performance-unnecessary-copy-initialization)
    Hide();
    BackButton::Unregister(BackKey(this));
    if (chosen) chosen();
}

void UI_FirstLaunch::Continue() {
    Answer(_callbackContinue);
}
void UI_FirstLaunch::AppleSignIn() {
    Answer(_callbackApple);
}
void UI_FirstLaunch::FacebookSignIn() {
    Answer(_callbackFacebook);
}
void UI_FirstLaunch::Cancel() {
    Answer(_callbackCancel);
}
