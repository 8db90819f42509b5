#pragma once
// The Apple sign-in provider of a platform without Apple sign-in: it never signs in.
#include "player/ILogInProvider.h"

class DummyLoginImplementation : public ILogInProvider {
public:
    // Never raised.
    static engine::Event<LogInState, std::string> UserLoggedIn;
    // Tests: back to a fresh process's state.
    static void ResetForTests();
    LogInState state = LogInState::Unknown;

    DummyLoginImplementation();
    static bool IsSupported() { return false; }
    void Init() override {}
    void LogIn(LogInScope) override {}
    void LogOut() override {}
    LogInState GetState() override { return LogInState::Unknown; }
    UserInformationData GetUserInfo() override;
};
