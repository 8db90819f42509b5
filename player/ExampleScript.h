#pragma once
// The Apple sign-in package's demonstration component: buttons that drive the manager and a
// text field that collects what happened, newest line first. A demonstration: no scene places it.
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/RichText.h"
#include "player/AppleLogInManager.h"

class ExampleScript : public engine::Behaviour {
public:
    engine::Ref<engine::RichText> logField;

    // The four buttons.
    void LogIn();
    void LogOut();
    void GetState();
    void GetUserInfo();

    std::shared_ptr<AppleLogInManager> Manager() const { return _manager; }

protected:
    void Start() override;

private:
    void OnUserLoggedIn(LogInState state, std::string error);
    void Log(const std::string& line);

    std::shared_ptr<AppleLogInManager> _manager;
};
