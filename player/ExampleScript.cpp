/*
 * Drives an AppleLogInManager from four buttons and writes each step to the engine log and to an
 * optional text field. Start creates the manager and must run before the buttons have any effect.
 * Results of a log-in come back through the UserLoggedIn event, not through LogIn itself.
 */
#include "player/ExampleScript.h"

#include "engine/Log.h"

void ExampleScript::Start() {
    Log("Creating Apple Log In Manager...");
    _manager = std::make_shared<AppleLogInManager>();
    // Subscribed before Initialize, so an event raised during initialisation is not lost.
    _manager->UserLoggedIn +=
        engine::Delegate<void(LogInState, std::string)>::Bind(this, &ExampleScript::OnUserLoggedIn);
    _manager->Initialize();
    Log("Created Apple Log in Manager");
}

void ExampleScript::LogIn() {
    if (!_manager) return;
    Log("Logging In...");
    _manager->LogIn(LogInScope::FullName | LogInScope::Email);
    // Marks the return of the call; the outcome is what OnUserLoggedIn reports.
    Log("Logged In");
}

void ExampleScript::LogOut() {
    if (!_manager) return;
    Log("Logging out...");
    _manager->Logout();
    Log("Logged out");
}

void ExampleScript::GetState() {
    if (!_manager) return;
    Log("Getting Auth State... (make take 30 secs if offline)");
    Log(std::string("Got auth state: ") + StateName(_manager->GetState()));
}

void ExampleScript::GetUserInfo() {
    if (!_manager) return;
    Log("Getting User Info...");
    UserInformationData user = _manager->GetUserInfo();
    Log("Got User ID:" + user.ID);
    Log("FullName:" + user.FirstName + " " + user.LastName + ", Email:" + user.Email);
}

void ExampleScript::OnUserLoggedIn(LogInState state, std::string error) {
    Log(std::string("Logged in with status: ") + StateName(state) + ", error: " + error + ".");
    // Any outcome but LoggedIn is followed by a state query, which logs what the manager now
    // holds.
    if (state != LogInState::LoggedIn) GetState();
}

// Newest first, each line ahead of the earlier text.
void ExampleScript::Log(const std::string& line) {
    engine::Debug::Log(line);
    if (logField) logField->text = line + "\n\r" + logField->text;
}
