#pragma once
// The Apple sign-in package's entry point: holds a provider and relays its log-in callback.
#include <memory>
#include <string>

#include "player/ILogInProvider.h"

class AppleLogInManager : public std::enable_shared_from_this<AppleLogInManager> {
public:
    std::unique_ptr<ILogInProvider> logInProvider;
    engine::Event<LogInState, std::string> UserLoggedIn;

    ~AppleLogInManager();
    void Initialize();
    void LogIn(LogInScope logInScope);
    void Logout();
    LogInState GetState();
    UserInformationData GetUserInfo();

private:
    void OnProviderLoggedIn(LogInState state, std::string error);
    bool _subscribed = false;
};
