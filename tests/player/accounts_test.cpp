// Device identity, the start gate, the account-transfer mail, the games-service session, the
// linker's start, merges and local deletion.
#include <gtest/gtest.h>

#include <regex>

#include "PlayerFixture.h"
#include "engine/Device.h"
#include "engine/Md5.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/ConnectGPGSButton.h"
#include "player/MyGPGS.h"
#include "player/MyGPGSBtn.h"
#include "player/MyGameCenter.h"
#include "player/TransfertCompte.h"

using Sdk = platform::SocialLoginSdk;
using Service = platform::GamesService;

class AccountsTest : public testsupport::PlayerTest {};

TEST_F(AccountsTest, ShortDeviceIdIsTheFirstSevenHexDigitsOfTheIdsMd5AndStaysForTheRun) {
    engine::Device::SetDeviceUniqueIdentifier("device-é-1");
    const std::string shortId = UniqueId::GetUniqueIdShort();
    EXPECT_TRUE(std::regex_match(shortId, std::regex("[0-9a-f]{7}"))) << shortId;
    // Only the short form has been asked for so far, so the full id must have been filled in by
    // that call.
    EXPECT_EQ(UniqueId::id, "device-é-1") << "computed on the way";
    EXPECT_EQ(UniqueId::GetUniqueIdHash(), engine::Md5Hex("device-é-1"));
    EXPECT_EQ(UniqueId::GetUniqueIdHash().substr(0, 7), shortId);
    // The identity is latched at its first computation. A different answer from the device later
    // in the run must change neither the short form nor the full id, or one run would show two
    // identities.
    engine::Device::SetDeviceUniqueIdentifier("another");
    EXPECT_EQ(UniqueId::GetUniqueIdShort(), shortId);
    EXPECT_EQ(UniqueId::GetUniqueId(), "device-é-1");
}

TEST_F(AccountsTest, StartGateOpensAfterMoreThanThreeSecondsFromTheFrameItWasAskedFor) {
    engine::Engine::StepSeconds(10);  // time before the gate is asked for does not count
    MyGameCenter* gate = MyGameCenter::GetInstance();
    EXPECT_EQ(MyGameCenter::GetInstance(), gate);
    // Thirty steps of 0.1 s add up to about 3.0 s, which is not yet more than three. The next step
    // brings about 3.1 s and opens the gate. The ten seconds stepped earlier would have opened it
    // at once if they counted.
    for (int i = 0; i < 30; ++i) engine::Engine::StepSeconds(0.1f);
    EXPECT_FALSE(gate->TimeOut) << gate->ElapseTime;
    engine::Engine::StepSeconds(0.1f);
    EXPECT_TRUE(gate->TimeOut);
    EXPECT_FALSE(gate->Ended) << "nothing signs in here";

    // A gate whose sign-in ended is open at once, whatever the time.
    engine::GameObject::DestroyImmediate(gate->gameObject());
    // With the old gate destroyed, this call builds a new one whose elapsed time starts again, so
    // the earlier time-out cannot carry over.
    MyGameCenter* next = MyGameCenter::GetInstance();
    next->Ended = true;
    engine::Engine::Step();
    EXPECT_TRUE(next->Ended || next->TimeOut);
    // Only one short frame has passed, so the open gate is owed to Ended alone.
    EXPECT_FALSE(next->TimeOut);
}

TEST_F(AccountsTest, TransferMailKeepsItsLinkWhateverTheTexts) {
    SavesManager::Instance()->_currentSaveId = "100042";
    const std::string url = TransfertCompte::MailUrl();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(url.rfind("mailto:?subject=", 0), 0u);
    // One '?' and one '&' only: nothing inside the texts can cut the link.
    EXPECT_EQ(std::count(url.begin(), url.end(), '?'), 1);
    EXPECT_EQ(std::count(url.begin(), url.end(), '&'), 1);
    // A raw '#' would begin a fragment and cut off the rest of the mail text.
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_EQ(url.find(' '), std::string::npos);
    // This is " : 100042" and a line feed after encoding: the spaces become %20, the colon %3A and
    // the line feed %0A. The save id must arrive whole between them.
    EXPECT_NE(url.find("%20%3A%20100042%0A"), std::string::npos) << url;

    struct Case {
        std::string text, encoded;
    };
    // Encoding works on UTF-8 bytes, not on characters: each of the three Cyrillic letters takes
    // two bytes and so gives two escapes, the first being %D0%92. Letters and digits pass
    // unchanged, while '&', '#' and '?' are escaped because they have a meaning in a link.
    const Case cases[] = {{"Votre code", "Votre%20code"},
                          {"A&B #1?", "A%26B%20%231%3F"},
                          {"Ваш", "%D0%92%D0%B0%D1%88"},
                          {"100042", "100042"}};
    for (const auto& c : cases) EXPECT_EQ(TransfertCompte::PercentEncode(c.text), c.encoded);
}

TEST_F(AccountsTest, GamesServiceFirstRunSignsInOnceAndReportsTheReachedChapters) {
    // First run, not available: one attempt, remembered even though it failed.
    auto* go = engine::GameObject::Create("MyGPGS");
    go->AddComponent<MyGPGS>();
    engine::Engine::Step();
    EXPECT_EQ(Service::Calls().signIns, 1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("gpgs_already2"), 1);
    // The default of -1 tells a stored 0 from a missing key, so this also proves that the failed
    // attempt wrote its result.
    EXPECT_EQ(MyPlayerPrefs::GetInt("gpgs_SilentLoginMaybeAvailable", -1), 0);
    engine::GameObject::DestroyImmediate(go);
    // Clearing the static pointer leaves the next component to start as in a new process, with
    // nothing but the preferences to tell it that an attempt was made.
    MyGPGS::Instance = nullptr;
    engine::GameObject::Create("MyGPGS")->AddComponent<MyGPGS>();
    engine::Engine::Step();
    // Both kinds of sign-in are added together, so a silent retry would fail this as much as an
    // explicit one.
    EXPECT_EQ(Service::Calls().signIns + Service::Calls().silentSignIns, 1) << "no second attempt";

    // Signed in with chapter 4 reached: achievements 1 to 3; chapter 13: all eleven.
    Service::Configure(true);
    MyPlayerPrefs::SetInt("chapitre", 4);
    MyGPGS::GetInstance()->SignIn(nullptr);
    engine::Engine::Step();
    // Being in chapter 4 means that chapters 1 to 3 are behind the player, hence three reports,
    // with index 2 holding the last.
    ASSERT_EQ(Service::Calls().reports.size(), 3u);
    EXPECT_EQ(Service::Calls().reports[2].first, "achievement_chapter_3");
    EXPECT_EQ(MyPlayerPrefs::GetInt("gpgs_SilentLoginMaybeAvailable"), 1);
    MyGPGS::GetInstance()->UnlockChapter(13);
    // Chapter 13 would give twelve by the same count, but the list ends at eleven. The first three
    // are reported again rather than skipped, so the total is 3 + 11 = 14.
    EXPECT_EQ(Service::Calls().reports.size(), 3u + 11u);
    // No chapter lies before the first one, so this adds no report and the total stays at 14.
    MyGPGS::GetInstance()->UnlockChapter(1);
    EXPECT_EQ(Service::Calls().reports.size(), 14u);

    // Signed out from outside: the watcher clears the preference.
    Service::DropSession();
    engine::Engine::Step();
    EXPECT_EQ(MyPlayerPrefs::GetInt("gpgs_SilentLoginMaybeAvailable"), 0);
}

// Both forms of the games-service button follow the sign-in state: the label and the
// achievements button change when it changes, through the button or from outside.
TEST_F(AccountsTest, GamesServiceButtonsFollowTheSignInState) {
    Service::Configure(true);
    MyPlayerPrefs::SetInt("gpgs_already2", 1);  // no automatic first sign-in
    engine::GameObject::Create("MyGPGS")->AddComponent<MyGPGS>();

    auto* small = engine::GameObject::Create("GPGSBtn");
    auto* smallLabel =
        engine::GameObject::Create("Text", small->transform())->AddComponent<engine::RichText>();
    auto* list = engine::GameObject::Create("List");
    auto* button = small->AddComponent<MyGPGSBtn>();
    button->listBtn = list;

    auto* screen = engine::GameObject::Create("ConnectGPGS");
    auto* screenLabel =
        engine::GameObject::Create("Label", screen->transform())->AddComponent<engine::RichText>();
    auto* achievements = engine::GameObject::Create("Achievements")->AddComponent<KorvUI>();
    auto* connect = screen->AddComponent<ConnectGPGSButton>();
    // This form has its label and achievements button assigned, whereas the small one looks up its
    // own label among its children.
    connect->label = screenLabel;
    connect->achievementButton = achievements;
    engine::Engine::Step();

    const std::string connectText = i18n::Translate("CONNECT");
    const std::string disconnectText = i18n::Translate("DISCONNECT");
    // If both texts were equal, for instance through a missing translation, the label checks below
    // would pass without proving anything.
    ASSERT_NE(connectText, disconnectText);
    EXPECT_EQ(smallLabel->text, connectText) << "found as the child named Text";
    EXPECT_FALSE(list->activeSelf());

    // Sign in through the small button: both forms turn to "disconnect" and show their lists.
    button->Toggle();
    engine::Engine::Step();
    EXPECT_TRUE(Service::IsAuthenticated());
    EXPECT_EQ(smallLabel->text, disconnectText);
    EXPECT_TRUE(list->activeSelf());
    EXPECT_EQ(screenLabel->text, disconnectText);
    EXPECT_EQ(achievements->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    EXPECT_EQ(MyPlayerPrefs::GetInt("gpgs_SilentLoginMaybeAvailable"), 1);

    // Sign out through the screen form while the watchers run.
    connect->Toggle();
    // The sign-out went through one form only, so the other has to notice it by watching the
    // service.
    engine::Engine::StepFrames(2);
    EXPECT_FALSE(Service::IsAuthenticated());
    EXPECT_EQ(smallLabel->text, connectText);
    EXPECT_FALSE(list->activeSelf());
    EXPECT_EQ(screenLabel->text, connectText);
    // Any state other than SHOWN is accepted here.
    EXPECT_NE(achievements->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    EXPECT_EQ(MyPlayerPrefs::GetInt("gpgs_SilentLoginMaybeAvailable"), 0);

    // Signed in again, then out from outside the game: the labels follow on the next frame.
    connect->Toggle();
    engine::Engine::Step();
    EXPECT_EQ(screenLabel->text, disconnectText);
    Service::DropSession();
    engine::Engine::Step();
    EXPECT_EQ(smallLabel->text, connectText);
    EXPECT_EQ(screenLabel->text, connectText);
    EXPECT_EQ(MyPlayerPrefs::GetInt("gpgs_SilentLoginMaybeAvailable"), 0);
}

TEST_F(AccountsTest, LinkerStartWithASessionAndAStoredIdRaisesOneLogInWithoutAGraphRequest) {
    Sdk::Configure(true);
    Sdk::SetSession({"fb-1", "Al", "a@x"});
    MyPlayerPrefs::SetString("FB_UserId", "fb-1");
    int logIns = 0;
    // Holding back the SDK's initialisation leaves time to attach the handler below. The linker is
    // created by Instance(), and ReportInit then lets its start go on with the handler in place.
    Sdk::DeferInit(true);
    FBLinker* fb = FBLinker::Instance();
    // The two weights keep the cases apart in one counter: a total of 1 can only be a single event
    // with true, while one event with false would already add 100.
    fb->onLogIn += [&](bool linked) { logIns += linked ? 1 : 100; };
    Sdk::ReportInit();
    engine::Engine::Step();
    EXPECT_EQ(logIns, 1);
    EXPECT_TRUE(Sdk::Calls().graphQueries.empty());
    EXPECT_EQ(Sdk::Calls().activateCalls, 1);

    // Without a stored id: the profile is fetched once and stored.
    engine::GameObject::DestroyImmediate(fb->gameObject());
    MyPlayerPrefs::DeleteAll();
    FBLinker::Instance();
    // The record of queries still covers the whole test, so a single entry also confirms that the
    // first start made none. The session is unchanged; only the stored id was deleted.
    EXPECT_EQ(Sdk::Calls().graphQueries, std::vector<std::string>{"GET me?fields=name,email"});
    EXPECT_EQ(MyPlayerPrefs::GetString("FB_UserId"), "fb-1");
    EXPECT_EQ(MyPlayerPrefs::GetString("FB_userFullName"), "Al");
    EXPECT_EQ(MyPlayerPrefs::GetString("FB_userEmail"), "a@x");
}

TEST_F(AccountsTest, MergeAndLocalDeletionChooseTheCurrentSave) {
    auto manager = SavesManager::Instance();
    engine::Engine::Step();
    manager->SetId("L");
    // This link must survive the merge into the same id below and then move to "F" with the real
    // merge. Dropping the old id without comparing it to the new one would lose it.
    manager->_fbSaveIdsAndInfos.Set("L", NetworkAccountInfos{"fb-1", "Al", "", std::nullopt});
    manager->DoFusion("L");
    EXPECT_TRUE(manager->_fbSaveIdsAndInfos.ContainsKey("L")) << "a merge into itself keeps every link";
    manager->DoFusion("F");
    EXPECT_EQ(manager->_currentSaveId, "F");
    EXPECT_EQ(manager->_localSaveId, "F") << "the local save is renamed too";
    EXPECT_TRUE(manager->_fbSaveIdsAndInfos.ContainsKey("F"));
    EXPECT_FALSE(manager->_profiles.ContainsKey("L"));

    // The Apple link serves as the fallback for the deletion of the current save further down.
    manager->_appleSaveIdsAndInfos.Set("A", NetworkAccountInfos{"ap", "Ap", "", std::nullopt});
    manager->GetProfile("O");
    MyPlayerPrefs::SetString("firstname", "Old");
    manager->GetProfile("O")->DestroyLocally();
    EXPECT_EQ(manager->_currentSaveId, "F") << "another save: the current one stays";
    // The first name is kept under a plain key, not one per save, so deleting another save's
    // profile removes it as well.
    EXPECT_FALSE(MyPlayerPrefs::HasKey("firstname"));
    // Deleting the current save drops its Facebook link first of all from the choice, leaving "A"
    // to become current. The local id is emptied, not replaced by "A".
    manager->GetProfile("F")->DestroyLocally();
    EXPECT_EQ(manager->_currentSaveId, "A") << "the first Apple link";
    EXPECT_EQ(manager->_localSaveId, "");
    EXPECT_FALSE(manager->_fbSaveIdsAndInfos.ContainsKey("F"));
}
