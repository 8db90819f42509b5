#pragma once
// The first-launch prompt: continue without an account, sign in with Apple or Facebook, or
// cancel (also the back key). Each Display replaces the four actions; a choice hides the
// prompt and takes Cancel off the back-key stack before its action runs. The Apple choice
// stays hidden until the Apple manager reports in, which this platform never does.
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_FirstLaunch : public KorvUI {
public:
    using CallbackEventHandler = engine::Delegate<void()>;

    static engine::Ref<UI_FirstLaunch> _instance;
    static UI_FirstLaunch* Instance() { return _instance.get(); }

    engine::Ref<engine::RichText> _mainTextLabel;
    engine::Ref<engine::RichText> _continueLabel;
    engine::Ref<engine::RichText> _appleLabel;
    engine::Ref<engine::RichText> _facebookLabel;
    engine::Ref<engine::GameObject> _appleSignInButton;

    void Start() override;
    void OnDestroy() override;

    void DisplayAppleSignIn();
    void DisplayAppleSignIn(bool flag);
    void Display(CallbackEventHandler cContinue, CallbackEventHandler cApple, CallbackEventHandler cFacebook,
                 CallbackEventHandler cCancel);
    void Continue();
    void AppleSignIn();
    void FacebookSignIn();
    void Cancel();
    // Stops listening to the Apple manager.
    void Stop();

private:
    void Answer(const CallbackEventHandler& action);
    CallbackEventHandler _callbackContinue;
    CallbackEventHandler _callbackApple;
    CallbackEventHandler _callbackFacebook;
    CallbackEventHandler _callbackCancel;
};
