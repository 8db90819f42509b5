// Social log-ins through the linker and the save manager against the local game server: each
// log-in outcome, linking, the account's save found on the server, link failures, log-out, and
// server-side deletion. Access tokens never reach a log line or the settings file.
#include <gtest/gtest.h>

#include "../player/PlayerFixture.h"
#include "LocalGameServer.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "scenes/GlobalPopups.h"
#include "ui/toolkit/UI_Alert.h"

using Sdk = platform::SocialLoginSdk;
using State = KorvUI::DisplayStateAttribute;

// Drives log-ins from a scripted SDK outcome through FBLinker to the SavesManager, whose requests
// go to a local game server that records them. Nothing moves unless the engine is stepped, so the
// tests step until a reply has been applied and then compare the manager's save tables, the
// recorded requests and the alert. SetUp needs its order: the server's address goes into the
// settings before the scene is loaded, and the configuration must be in before a test begins.
// TearDown resets the engine while the server is still up, then stops it.
class AccountLinking : public testsupport::PlayerTest {
protected:
    std::unique_ptr<gameserver::GameServer> server;
    std::shared_ptr<SavesManager> manager;
    const Sdk::Account ada{"fb-ada", "Ada Lovelace", "ada@example.org"};

    void SetUp() override {
        PlayerTest::SetUp();
        settings->testBuild = true;  // every log gate open: the log greps see every line
        engine::SceneManager::RegisterScene("Main",
                                            [](engine::Scene& scene) { scenes::BuildGlobalPopups(scene); });
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        settings->host = server->BaseUrl();
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepUntil([&] { return holder->IsInit(); }));
        Sdk::Configure(true);
    }
    void TearDown() override {
        engine::Engine::Reset();
        server->Stop();
        PlayerTest::TearDown();
    }
    // The manager started, with a current save the server knows.
    std::string StartWithSave() {
        // A test that has already started the manager, perhaps with listeners on it, keeps that
        // one. The step after the first creation lets it start before an id is set.
        if (!manager) {
            manager = SavesManager::Instance();
            engine::Engine::Step();
        }
        // The id is issued straight from the server's store, so the client sends no request for
        // it. Clearing the record afterwards lets a test count its own requests from zero.
        std::string id = server->Saves().Issue();
        manager->SetId(id);
        server->ClearRequests();
        return id;
    }
    size_t Count(const std::string& action) {
        size_t n = 0;
        for (const auto& r : server->Requests()) n += r.action == action;
        return n;
    }
    bool AlertShown() { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }
    // Needs a started manager and at least one linked account: with an empty table the loop checks
    // nothing, so callers first wait for or assert the link. Preferences are saved first so that
    // the settings file holds the latest values. Finding the token in the credential file shows
    // that it was kept, and not merely lost, when it is missing from the log and the settings.
    void ExpectNoTokenLeak() {
        MyPlayerPrefs::Save();
        for (const auto& [key, infos] : manager->_fbSaveIdsAndInfos) {
            ASSERT_TRUE(infos.accessToken && !infos.accessToken->empty());
            auto parsed = engine::ParseJson(*infos.accessToken);
            ASSERT_TRUE(parsed);
            const std::string secret = (*parsed)["token"];
            EXPECT_FALSE(log.Contains(secret));
            EXPECT_EQ(SettingsFile().find(secret), std::string::npos);
            EXPECT_NE(CredentialFile().find(secret), std::string::npos);
        }
    }
};

struct LogInCase {
    const char* name;
    Sdk::Outcome outcome;
    bool hasCurrentSave;
    bool linkFlag;
    const char* expectedAction;  // the one request sent, or none
    bool switchesToAccountSave;
};

class AccountLogInOutcome : public AccountLinking, public ::testing::WithParamInterface<LogInCase> {};

TEST_P(AccountLogInOutcome, ThroughTheLinker) {
    const LogInCase& c = GetParam();
    // Started before any save is chosen, so the case without a current save still has a running
    // manager. StartWithSave then reuses it.
    manager = SavesManager::Instance();
    engine::Engine::Step();
    std::string current;
    if (c.hasCurrentSave) current = StartWithSave();
    // The server keeps a save for the account only where the log-in is to find it.
    const std::string accountSave = c.switchesToAccountSave ? server->Saves().ForAccount(ada.userId) : "";
    // Needed also in the case without a current save, where StartWithSave has not cleared the
    // record; the wait below expects exactly one request.
    server->ClearRequests();
    int changes = 0;
    manager->onProfilesChange += [&](const SavesManager::ProfileTable&) { ++changes; };
    Sdk::ScriptLogIn(c.outcome, ada, "dialog closed");
    FBLinker::Instance()->LogIn(c.linkFlag);

    if (!c.expectedAction) {
        // There is no event to wait for when nothing should happen, so a few steps give an
        // unwanted request or alert the chance to show.
        for (int i = 0; i < 5; ++i) engine::Engine::Step();
        EXPECT_TRUE(server->Requests().empty());
        EXPECT_EQ(manager->_currentSaveId, current);
        EXPECT_TRUE(manager->_fbSaveIdsAndInfos.Empty());
        EXPECT_TRUE(log.Contains("fb - FBLinker - failed to log in: "));
        EXPECT_FALSE(log.Contains("access_token")) << "never the SDK's raw result";
        EXPECT_FALSE(AlertShown());
        return;
    }
    // Both conditions are needed: the server can have recorded the request before its reply has
    // changed a profile here.
    ASSERT_TRUE(StepUntil([&] { return changes > 0 && server->Requests().size() == 1; }));
    EXPECT_EQ(server->Requests()[0].action, c.expectedAction);
    const std::string expected = c.switchesToAccountSave ? accountSave : current;
    EXPECT_EQ(manager->_currentSaveId, expected);
    ASSERT_TRUE(manager->_fbSaveIdsAndInfos.Find(expected));
    EXPECT_EQ(manager->_fbSaveIdsAndInfos.Find(expected)->name, ada.name);
    EXPECT_EQ(MyPlayerPrefs::GetString("FB_UserId"), ada.userId);
    ExpectNoTokenLeak();
}

// The link flag alone does not decide the request. In the first row it is set, but there is no
// current save to link, so the account's save is fetched with getid, just as when not linking.
// Only a success with both the flag and a current save sends fblink. The names become parts of the
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountLogInOutcome,
    ::testing::Values(
        LogInCase{"SuccessWithoutASaveTakesTheAccountsSave", Sdk::Outcome::Success, false, true, "getid",
                  true},
        LogInCase{"SuccessNotLinkingTakesTheAccountsSave", Sdk::Outcome::Success, true, false, "getid", true},
        LogInCase{"SuccessLinkingLinksTheCurrentSave", Sdk::Outcome::Success, true, true, "fblink", false},
        LogInCase{"CancelChangesNothing", Sdk::Outcome::Cancel, true, true, nullptr, false},
        LogInCase{"ErrorChangesNothing", Sdk::Outcome::Error, true, true, nullptr, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AccountLinking, ALogInRaisedTwiceSendsOneLinkRequest) {
    // The linker raises its log-in event a second time once the profile of an unknown id has
    // been fetched; both reach the manager before the link reply does.
    std::string current = StartWithSave();
    // The session is set directly, without a scripted log-in, so the only log-in events are the
    // two raised by hand below.
    Sdk::SetSession(ada);
    FBLinker* fb = FBLinker::Instance();
    fb->onLogIn.Invoke(true);
    fb->onLogIn.Invoke(true);
    ASSERT_TRUE(StepUntil([&] { return manager->_fbSaveIdsAndInfos.ContainsKey(current); }));
    // The link is already in place here; the extra steps leave time for a second request or a late
    // alert before the count is taken.
    for (int i = 0; i < 5; ++i) engine::Engine::Step();
    EXPECT_EQ(Count("fblink"), 1u);
    EXPECT_FALSE(AlertShown());
    ExpectNoTokenLeak();
}

TEST_F(AccountLinking, LinkingToAnAccountTheServerKnowsTakesItsSaveWithProgressAndTokens) {
    auto& saves = server->Saves();
    std::string accountSave = saves.ForAccount(ada.userId);
    // One step spent and a first name give the account's save contents of its own, so the checks
    // below can tell that its data was loaded and not just its id.
    ASSERT_TRUE(saves.Spend(accountSave, server->Story().Start()));
    saves.SetToken(accountSave, "firstname", "Ada");
    std::string current = StartWithSave();
    Sdk::ScriptLogIn(Sdk::Outcome::Success, ada);
    FBLinker::Instance()->LogIn(true);
    ASSERT_TRUE(StepUntil([&] { return manager->_currentSaveId == accountSave; }));
    EXPECT_EQ(Count("fblink"), 1u);
    EXPECT_EQ(manager->GetProfile(accountSave)->GetFirstFirstname(), "Ada");
    EXPECT_EQ(manager->GetProfile(accountSave)->GetChapter(), 1);
    EXPECT_TRUE(manager->_profiles.ContainsKey(current)) << "the earlier save stays listed";
    EXPECT_FALSE(manager->_fbSaveIdsAndInfos.ContainsKey(current));

    // Logging in again, not linking, from another save: the linked save is taken, nothing sent.
    manager->SetCurrentActiveProfile(current);
    server->ClearRequests();
    FBLinker::Instance()->LogIn(false);
    // Checked with no engine step in between: the switch has to happen within the LogIn call, from
    // the link already held on the device.
    EXPECT_EQ(manager->_currentSaveId, accountSave);
    // The same log-in while linking from a current save: nothing switches.
    manager->SetCurrentActiveProfile(current);
    FBLinker::Instance()->LogIn(true);
    EXPECT_EQ(manager->_currentSaveId, current);
    // The record was cleared before both log-ins, so after these steps the empty check covers the
    // two of them.
    for (int i = 0; i < 3; ++i) engine::Engine::Step();
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(AccountLinking, ALinkFailureLogsOutOnlyWithoutOtherLinksThenAlerts) {
    StartWithSave();
    // Only fblink is named here, and Behave is not called in this test, so the second link attempt
    // fails the same way as the first.
    server->Misbehave(gameserver::Misbehaviour::WrongChk, "fblink");
    Sdk::ScriptLogIn(Sdk::Outcome::Success, ada);
    FBLinker::Instance()->LogIn(true);
    ASSERT_TRUE(StepUntil([&] { return AlertShown(); }));
    EXPECT_FALSE(Sdk::IsLoggedIn()) << "no link on this device: logged out";

    // An alert still shown from the first failure would end the next wait at once, before the
    // second attempt had failed.
    UI_Alert::Instance()->Hide();
    // Put straight into the table under a different save id, this entry stands for another linked
    // account without a log-in of its own.
    manager->_fbSaveIdsAndInfos.Set("S-other", NetworkAccountInfos{"fb-other", "O", "o@x", std::nullopt});
    FBLinker::Instance()->LogIn(true);
    ASSERT_TRUE(StepUntil([&] { return AlertShown(); }));
    EXPECT_TRUE(Sdk::IsLoggedIn()) << "other links here: the session stays";
}

TEST_F(AccountLinking, ALogOutThatTakesAWhileIsReportedOnceItIsDone) {
    std::string current = StartWithSave();
    Sdk::ScriptLogIn(Sdk::Outcome::Success, ada);
    FBLinker::Instance()->LogIn(true);
    ASSERT_TRUE(StepUntil([&] { return manager->_fbSaveIdsAndInfos.ContainsKey(current); }));
    int logOuts = 0;
    FBLinker::Instance()->onLogOut += [&] { ++logOuts; };
    // With a delay of 0.5 s, the check at 0.4 s must still find the session open, and the one at
    // 0.7 s must find the log-out reported. A further second shows that it is not reported again.
    Sdk::SetLogOutDelay(0.5f);
    FBLinker::Instance()->LogOut();
    engine::Engine::StepSeconds(0.4f);
    EXPECT_EQ(logOuts, 0);
    EXPECT_TRUE(FBLinker::Instance()->IsLogged());
    engine::Engine::StepSeconds(0.3f);
    EXPECT_EQ(logOuts, 1);
    EXPECT_EQ(manager->_currentSaveId, current) << "a log-out keeps the current save";
    engine::Engine::StepSeconds(1);
    EXPECT_EQ(logOuts, 1) << "the check has ended";
}

TEST_F(AccountLinking, ServerSideDeletionOnlyWhenTheServerConfirms) {
    std::string current = StartWithSave();
    auto profile = manager->GetProfile(current);

    server->Misbehave(gameserver::Misbehaviour::Http500, "unlink");
    profile->DestroyServerSide();
    ASSERT_TRUE(StepUntil([&] { return Count("unlink") == 1; }));
    // The count rises when the request reaches the server, so the failed reply may still be on its
    // way. These steps let it be handled before the profile is checked.
    for (int i = 0; i < 5; ++i) engine::Engine::Step();
    EXPECT_TRUE(manager->_profiles.ContainsKey(current));

    server->Behave();
    std::string unknown = "999999";
    // Asking for the profile of an id the manager has not seen also lists it, which is why it can
    // be expected to remain afterwards. The count goes on from the first attempt, hence 2.
    manager->GetProfile(unknown)->DestroyServerSide();  // "ok" "0": not known there
    ASSERT_TRUE(StepUntil([&] { return Count("unlink") == 2; }));
    for (int i = 0; i < 5; ++i) engine::Engine::Step();
    EXPECT_TRUE(manager->_profiles.ContainsKey(unknown));

    // The same profile as in the failed attempt: a refusal must leave it able to ask again. This
    // time its removal from the table is the sign that the server's confirmation was applied.
    profile->DestroyServerSide();
    ASSERT_TRUE(StepUntil([&] { return !manager->_profiles.ContainsKey(current); }));
    EXPECT_FALSE(server->Saves().Find(current));
    // With its save deleted on the server, the manager must not go on pointing at the old id,
    // either as the local save or as the current one.
    EXPECT_EQ(manager->_localSaveId, "");
    EXPECT_EQ(manager->_currentSaveId, "");
    const auto sent = server->Requests().back();
    for (const auto& [name, value] : sent.fields) {
        if (name == "id") {
            EXPECT_EQ(value, current);
        }
    }
}
