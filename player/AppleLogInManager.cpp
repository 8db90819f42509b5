/*
 * Passes sign-in calls to a provider it creates and raises the provider's static log-in event
 * again as its own. Until Initialize has run, the calls do nothing and the getters return Unknown
 * or default data.
 */
#include "player/AppleLogInManager.h"

#include "engine/Log.h"
#include "player/DummyLoginImplementation.h"

AppleLogInManager::~AppleLogInManager() = default;

void AppleLogInManager::Initialize() {
    logInProvider = std::make_unique<DummyLoginImplementation>();
    // The event is static and outlives a provider, so a repeated Initialize replaces the provider
    // but must not bind again, or each log-in would be relayed twice. Binding needs a manager
    // already owned by a shared_ptr.
    if (!_subscribed) {
        // Bound weakly: a manager that is gone is skipped by the provider's static event.
        DummyLoginImplementation::UserLoggedIn +=
            UserLoggedInHandler::Bind(shared_from_this(), &AppleLogInManager::OnProviderLoggedIn);
        _subscribed = true;
    }
    logInProvider->Init();
}

void AppleLogInManager::OnProviderLoggedIn(LogInState state, std::string error) {
    engine::Debug::Log(std::string("[Platform][SIWA] AppleLogInManager callback: status=") +
                       StateName(state) + ", error=" + error + ".");
    UserLoggedIn.Invoke(state, error);
}

void AppleLogInManager::LogIn(LogInScope logInScope) {
    if (logInProvider) logInProvider->LogIn(logInScope);
}

void AppleLogInManager::Logout() {
    if (logInProvider) logInProvider->LogOut();
}

LogInState AppleLogInManager::GetState() {
    return logInProvider ? logInProvider->GetState() : LogInState::Unknown;
}

UserInformationData AppleLogInManager::GetUserInfo() {
    return logInProvider ? logInProvider->GetUserInfo() : UserInformationData{};
}
