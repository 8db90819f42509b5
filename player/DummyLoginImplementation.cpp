/*
 * Answers as a sign-in provider with fixed data and registers a reset that drops the listeners of
 * its static event.
 */
#include "player/DummyLoginImplementation.h"

#include "engine/Log.h"
#include "engine/RunReset.h"

engine::Event<LogInState, std::string> DummyLoginImplementation::UserLoggedIn;

DummyLoginImplementation::DummyLoginImplementation() {
    engine::Debug::Log("[Platform][SIWA] DummyLoginImplementation has been initialized.");
}

// Every call gives the same placeholder user, with token and authorization code empty.
UserInformationData DummyLoginImplementation::GetUserInfo() {
    return UserInformationData{"000000.placeholder.0000",     "Sample", "User",
                               "sample.user@example.invalid", "",       ""};
}

void DummyLoginImplementation::ResetForTests() {
    UserLoggedIn.Clear();
}

namespace {
// Constructed during static initialisation, so no other code here has to register the reset.
const engine::RunReset runReset("DummyLoginImplementation", engine::ResetStage::Game,
                                &DummyLoginImplementation::ResetForTests);
}  // namespace
