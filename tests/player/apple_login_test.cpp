// The Apple sign-in package on a platform without Apple sign-in: the manager over its dummy
// provider never leaves the unknown state, and the demonstration component logs what it asks.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "player/AppleLogInManager.h"
#include "player/DummyLoginImplementation.h"
#include "player/ExampleScript.h"

// Two layers are exercised without a real provider: the manager, which forwards requests to the
// dummy and relays its event, and a demonstration component that writes each request and answer to
// a text field. Requests go down through the manager, while status changes come back only through
// the provider's static event. That event outlives a single test, so handlers must be cleared at
// the end of each test that raises it.
class AppleLogInTest : public testsupport::GameTest {};

TEST_F(AppleLogInTest, TheDummyProviderNeverSignsIn) {
    auto manager = std::make_shared<AppleLogInManager>();
    int raised = 0;
    manager->UserLoggedIn +=
        engine::Delegate<void(LogInState, std::string)>([&](LogInState, std::string) { ++raised; });
    EXPECT_EQ(manager->GetState(), LogInState::Unknown) << "before Initialize there is no provider";
    manager->Initialize();
    EXPECT_TRUE(log.Contains("[Platform][SIWA] DummyLoginImplementation has been initialized."));
    EXPECT_FALSE(DummyLoginImplementation::IsSupported());
    EXPECT_EQ(manager->GetState(), LogInState::Unknown);

    // Scopes are flags and can be combined, but the dummy's state does not depend on them.
    manager->LogIn(LogInScope::FullName | LogInScope::Email);
    EXPECT_EQ(manager->GetState(), LogInState::Unknown);
    manager->Logout();
    EXPECT_EQ(manager->GetState(), LogInState::Unknown);
    EXPECT_EQ(raised, 0) << "signing in or out raises nothing";

    UserInformationData user = manager->GetUserInfo();
    EXPECT_FALSE(user.ID.empty());
    EXPECT_TRUE(user.Token.empty());
    EXPECT_TRUE(user.AuthorizationCode.empty());
    EXPECT_EQ(manager->GetUserInfo(), user) << "always the same placeholder";

    // Were the provider's event raised, the manager would relay it with its own log line.
    DummyLoginImplementation::UserLoggedIn.Invoke(LogInState::LoggedOut, "none");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log.Contains("[Platform][SIWA] AppleLogInManager callback: status=LoggedOut, error=none."));
    // The event is static and its handler leads to a lambda holding a reference to this test's
    // local counter, so it must not stay attached after the test returns.
    DummyLoginImplementation::UserLoggedIn.Clear();
}

TEST_F(AppleLogInTest, TheDemonstrationLogsNewestFirst) {
    auto* go = engine::GameObject::Create("Example");
    auto* field = go->AddComponent<engine::RichText>();
    auto* example = go->AddComponent<ExampleScript>();
    example->logField = field;
    engine::Engine::Step();
    ASSERT_TRUE(example->Manager());
    // Each message is put in front of the text already there. "Creating..." was written first and
    // therefore ends up second, each entry closing with "\n\r".
    EXPECT_EQ(field->text, "Created Apple Log in Manager\n\rCreating Apple Log In Manager...\n\r");

    field->text.clear();
    example->LogIn();
    EXPECT_EQ(field->text, "Logged In\n\rLogging In...\n\r");
    field->text.clear();
    example->GetState();
    EXPECT_EQ(field->text,
              "Got auth state: Unknown\n\rGetting Auth State... (make take 30 secs if offline)\n\r");
    field->text.clear();
    example->GetUserInfo();
    // The placeholder user is the same at each call, so reading it again gives the values the
    // component logged.
    UserInformationData user = example->Manager()->GetUserInfo();
    EXPECT_EQ(field->text, "FullName:" + user.FirstName + " " + user.LastName + ", Email:" + user.Email +
                               "\n\rGot User ID:" + user.ID + "\n\rGetting User Info...\n\r");
    field->text.clear();
    example->LogOut();
    EXPECT_EQ(field->text, "Logged out\n\rLogging out...\n\r");

    // A status other than logged in reads the state again.
    field->text.clear();
    DummyLoginImplementation::UserLoggedIn.Invoke(LogInState::LoggedOut, "");
    // The handler logs the received status and then asks for the state, whose lines land on top.
    // The state reads Unknown although the event said LoggedOut, because raising the event does
    // not change what the dummy reports.
    EXPECT_EQ(field->text.rfind("Got auth state: Unknown", 0), 0u) << field->text;
    EXPECT_NE(field->text.find("Logged in with status: LoggedOut, error: ."), std::string::npos);
    DummyLoginImplementation::UserLoggedIn.Clear();
}
