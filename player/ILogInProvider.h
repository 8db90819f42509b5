#pragma once
// The Apple sign-in package's provider interface and its small types.
#include <string>

#include "engine/Delegate.h"

enum class LogInState { Unknown = 0, LoggedIn = 1, LoggedOut = 2 };

// The state's name, as the package's log lines write it.
constexpr const char* StateName(LogInState state) {
    switch (state) {
        case LogInState::LoggedIn:
            return "LoggedIn";
        case LogInState::LoggedOut:
            return "LoggedOut";
        default:
            return "Unknown";
    }
}

// A flag set; 3 asks for both.
enum class LogInScope { Nothing = 0, FullName = 1, Email = 2 };
constexpr LogInScope operator|(LogInScope a, LogInScope b) {
    return static_cast<LogInScope>(static_cast<int>(a) | static_cast<int>(b));
}

using UserLoggedInHandler = engine::Delegate<void(LogInState, std::string)>;

struct UserInformationData {
    std::string ID;
    std::string FirstName;
    std::string LastName;
    std::string Email;
    std::string Token;
    std::string AuthorizationCode;

    friend bool operator==(const UserInformationData&, const UserInformationData&) = default;
};

class ILogInProvider {
public:
    virtual ~ILogInProvider() = default;
    virtual void Init() = 0;
    virtual void LogIn(LogInScope wantedScopes) = 0;
    virtual void LogOut() = 0;
    virtual LogInState GetState() = 0;
    virtual UserInformationData GetUserInfo() = 0;
};
