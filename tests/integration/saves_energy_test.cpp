// Save ids, the old-save prompt, the energy spend of a story step and the server-time poll,
// against the local game server over loopback.
#include <gtest/gtest.h>

#include <chrono>

#include "../player/PlayerFixture.h"
#include "LocalGameServer.h"
#include "economy/BanquePopup.h"
#include "economy/UI_Shop.h"
#include "engine/Input.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "scenes/GlobalPopups.h"
#include "server/GetTimeStamp.h"
#include "story/Progression.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Json;
using State = KorvUI::DisplayStateAttribute;

namespace {
// Expected texts go through the same translation as the interface, so the checks do not depend on
// the wording.
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}

// Tells whether the field was sent; an empty value counts as present.
bool HasField(const gameserver::GameServer::Received& request, const std::string& name) {
    for (const auto& [n, v] : request.fields)
        if (n == name) return true;
    return false;
}

// The key is only queued, and the step delivers it, so its effect can be checked on return.
void BackKey() {
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    engine::Engine::Step();
}
}  // namespace

// Runs the save and energy services in a small "Main" scene against a server with a fixed clock.
// SetUp registers the scene, starts the server, loads the scene and waits for the configuration,
// so each test begins with the components alive and an empty request log. Replies are handled
// while the engine steps, which is why tests wait with StepUntil.
class SavesAndEnergy : public testsupport::PlayerTest {
protected:
    // The server's clock: midday, so that no test sees the server's day turn (a new day's energy).
    static constexpr int64_t kServerNow =
        std::chrono::duration_cast<std::chrono::seconds>(
            (std::chrono::sys_days{std::chrono::year{2026} / 6 / 15} + std::chrono::hours{12})
                .time_since_epoch())
            .count();
    std::unique_ptr<gameserver::GameServer> server;
    // Goes up with each build of "Main", which is how a test recognises that the scene was
    // reloaded.
    int mainBuilds = 0;

    void SetUp() override {
        PlayerTest::SetUp();
        // The builder runs again on a reload and makes new components, so a pointer taken before a
        // reload must be fetched again.
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene& scene) {
            ++mainBuilds;
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>()->Connected = true;
            engine::GameObject::Create("BanquePopup")->AddComponent<BanquePopup>();
            engine::GameObject::Create("UI_Shop")->AddComponent<UI_Shop>();
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
        });
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        // Set before the scene is loaded, so its first requests already see the fixed time.
        server->Saves().SetClock([] { return kServerNow; });
        settings->host = server->BaseUrl();
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepUntil([&] { return holder->IsInit(); }));
        ASSERT_TRUE(UI_Alert::Instance() && UI_Confirm::Instance() && Energie::GetInstance());
        // The configuration request is removed here, so tests can count their requests from zero.
        server->ClearRequests();
    }
    void TearDown() override {
        engine::Engine::Reset();  // requests in flight are abandoned before the server goes
        server->Stop();
        PlayerTest::TearDown();
    }

    // GetSaveId run to its answer, or until the old-save prompt shows when asked.
    std::optional<std::optional<std::string>> answer;
    // The outer optional tells whether the callback has run, the inner one whether it brought an
    // id. The answer is a member because, when the prompt ends the wait, the callback comes after
    // this function has returned.
    std::optional<std::optional<std::string>> FetchSaveId(bool untilPrompt = false) {
        answer.reset();
        SavesManager::Instance()->GetSaveId([this](std::optional<std::string> id) { answer = id; });
        StepUntil([&] {
            return answer.has_value() ||
                   (untilPrompt && UI_Confirm::Instance()->DisplayState() == State::SHOWN);
        });
        return answer;
    }
    // A failed fetch is recorded as a test failure and gives an empty string, so the caller goes
    // on without reading an empty optional.
    std::string NewSave() {
        auto id = FetchSaveId();
        EXPECT_TRUE(id && *id);
        return id && *id ? **id : std::string();
    }
};

TEST_F(SavesAndEnergy, GetIdWithoutAnAccountIssuesANewSaveAndWithOneFindsTheAccountsSave) {
    auto manager = SavesManager::Instance();
    std::string first = NewSave();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(manager->_currentSaveId, first);
    EXPECT_EQ(manager->_localSaveId, first);
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "getid");
    // Without an account the request carries the device's ids, by which the server can look for an
    // old save.
    EXPECT_TRUE(HasField(requests[0], "connect_idfv") && HasField(requests[0], "deviceId"));
    EXPECT_FALSE(HasField(requests[0], "fbid") || HasField(requests[0], "id"));

    server->ClearRequests();
    auto again = FetchSaveId();
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, first) << "a current save answers at once";
    EXPECT_TRUE(server->Requests().empty());

    // An account whose save has progress: with Facebook logged in it is taken silently.
    auto& saves = server->Saves();
    std::string linked = saves.ForAccount("fb-77");
    // The spend gives the account's save some progress, so that there is something to find.
    ASSERT_TRUE(saves.Spend(linked, server->Story().Start()));
    saves.SetToken(linked, "firstname", "Ada");
    platform::SocialLoginSdk::Configure(true);
    platform::SocialLoginSdk::SetSession({"fb-77", "", ""});
    FBLinker::Instance()->userId = "fb-77";
    // With a current save GetSaveId would answer from memory and the account would not be asked
    // for.
    manager->_currentSaveId.clear();
    server->ClearRequests();
    EXPECT_EQ(NewSave(), linked);
    requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(HasField(requests[0], "fbid"));
    EXPECT_FALSE(HasField(requests[0], "connect_idfv")) << "old ids only without an account";
    EXPECT_EQ(manager->_currentSaveId, linked);
    // The account's save becomes the current one, while the device's own id is remembered beside
    // it.
    EXPECT_EQ(manager->_localSaveId, first);
    EXPECT_EQ(manager->GetProfile(linked)->GetChapter(), 1);
    EXPECT_EQ(manager->GetProfile(linked)->GetFirstFirstname(), "Ada");
    EXPECT_EQ(UI_Confirm::Instance()->DisplayState(), State::HIDDEN);

    // A failed getid answers nothing and leaves no save current.
    manager->_currentSaveId.clear();
    server->Misbehave(gameserver::Misbehaviour::WrongChk, "getid");
    auto failed = FetchSaveId();
    // The outer value shows that the callback ran, and the empty inner one that it brought no
    // save.
    ASSERT_TRUE(failed) << "answered";
    EXPECT_EQ(*failed, std::nullopt);
    EXPECT_TRUE(manager->_currentSaveId.empty());
}

TEST_F(SavesAndEnergy, TheOldSavePromptContinuesOrStartsANewSave) {
    server->AddAction("getid", [](const gameserver::ActionRequest& request) {
        // The reply depends on the old ids: a request with them is offered the old save, one
        // without them gets a new one. This is how the second request after a refusal ends with
        // "NEW".
        if (!request.Find("connect_idfv")) return Json{{"id", "NEW"}};
        return Json{{"id", "OLD"},
                    {"chapitre", "14"},
                    {"season", "2"},
                    {"season_chap", "2"},
                    {"bonus_energy", "5"},
                    {"dt", "86400"},
                    {"tk", R"({"firstname":"Ada"})"}};
    });
    enum class Answer { Continue, Ignore, BackKey };
    struct Case {
        Answer answer;
        std::string current;
    };
    // The back key is expected to count as a refusal, with the same result as the No button.
    const Case cases[] = {{Answer::Continue, "OLD"}, {Answer::Ignore, "NEW"}, {Answer::BackKey, "NEW"}};
    for (const auto& c : cases) {
        // Each case starts as on a new device. A save id left from the case before would be
        // answered at once, without a prompt.
        engine::PlayerPrefs::DeleteAll();
        SavesManager::ResetForTests();
        server->ClearRequests();
        auto manager = SavesManager::Instance();
        // The prompt dates the old save by the device's calendar: a day that may turn while it
        // is asked, so the day before either side of the question is the save's.
        const auto asked = std::chrono::system_clock::now();
        // The wait ends when the prompt shows, so the answer is still empty here and is filled in
        // after the button below.
        auto early = FetchSaveId(true);
        ASSERT_FALSE(early) << "the prompt waits for the player";
        UI_Confirm* prompt = UI_Confirm::Instance();
        ASSERT_EQ(prompt->DisplayState(), State::SHOWN);
        const std::string& text = prompt->_mainTextLabel->text;
        EXPECT_NE(text.find("energy"), std::string::npos);
        // The spaces around the 5 keep it from matching a digit within a longer number.
        EXPECT_NE(text.find(" 5 "), std::string::npos) << text;
        // The prompt names the season and the chapter within it, 2 and 2, and not the overall
        // chapter 14.
        EXPECT_NE(text.find(T("SAISON") + " 2 - " + T("CHAPTER") + " 2"), std::string::npos) << text;
        // The reply's dt of 86400 seconds is one day, so the text must carry the previous day's
        // date. Asked on 15 June 2026, it has to contain "14, 2026"; the month is not compared.
        auto dayBefore = [&text](std::chrono::system_clock::time_point when) {
            using namespace std::chrono;
            const year_month_day day{floor<days>(when) - days(1)};
            return text.find(std::to_string(static_cast<unsigned>(day.day())) + ", " +
                             std::to_string(static_cast<int>(day.year()))) != std::string::npos;
        };
        EXPECT_TRUE(dayBefore(asked) || dayBefore(std::chrono::system_clock::now())) << text;
        EXPECT_EQ(prompt->_yesLabel->text, T("CHAPTER_CONTINUE"));
        EXPECT_EQ(prompt->_noLabel->text, T("OLD_SAVE_IGNORE"));

        if (c.answer == Answer::Continue) prompt->Yes();
        if (c.answer == Answer::Ignore) prompt->No();
        if (c.answer == Answer::BackKey) BackKey();
        ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, std::optional<std::string>(c.current));
        EXPECT_EQ(manager->_currentSaveId, c.current);
        EXPECT_EQ(manager->_localSaveId, c.current);
        auto profile = manager->GetProfile(c.current);
        // The old save's chapter and first name come from the reply to getid, while a new save
        // starts at chapter 0 without a name.
        EXPECT_EQ(profile->GetChapter(), c.current == "OLD" ? 14 : 0);
        EXPECT_EQ(profile->GetFirstFirstname(), c.current == "OLD" ? "Ada" : "");
        auto requests = server->Requests();
        // Continuing uses the save already offered and needs no further request. The other two
        // answers ask once more.
        ASSERT_EQ(requests.size(), c.current == "OLD" ? 1u : 2u);
        if (requests.size() == 2) {
            EXPECT_FALSE(HasField(requests[1], "connect_idfv")) << "the second ask leaves the old ids out";
        }
        EXPECT_EQ(prompt->DisplayState(), State::HIDDEN);
    }
}

// Replaces the story engine's side of a spend with counters, so a test can tell an accepted step,
// a released one and a hidden transition apart without running the story.
class SpendFixture : public SavesAndEnergy {
protected:
    int released = 0;
    int transitionsHidden = 0;
    std::vector<Json> accepted;

    void SetUp() override {
        SavesAndEnergy::SetUp();
        // The next screen is fixed at "2", the one after the position set below.
        Energie::storyStep.currentNext = [] { return std::string("2"); };
        Energie::storyStep.clearStepInProgress = [this] { ++released; };
        Energie::storyStep.hideSceneTransition = [this] { ++transitionsHidden; };
        // A spend needs a save the server knows, so it is fetched before the request log is
        // cleared.
        saveId = NewSave();
        // The screen the story shows: a new save's first one, where the server has it too.
        Progression::Instance()->SetCurrentProgressionValues(::ProgressionValues{1, 1, 1, 0});
        server->ClearRequests();
    }
    // The callback collects the replies of accepted spends; after a refusal or a failure the list
    // stays empty.
    void Decrease() {
        Energie::GetInstance()->Decrease([this](const Json& reply) { accepted.push_back(reply); });
    }
    bool AlertShown() { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }
    std::string saveId;
};

TEST_F(SpendFixture, AnAcceptedSpendAnswersTheNextScreen) {
    Decrease();
    ASSERT_TRUE(StepUntil([&] { return !accepted.empty(); }));
    const Json& reply = accepted.front();
    EXPECT_EQ(reply["ok"], "1");
    EXPECT_EQ(reply["phrase"], "2");
    // The info field is itself a string of JSON and needs a second parse. Its phrase is the number
    // 2, while the outer one is the text "2".
    auto row = engine::ParseJson(reply["info"].get<std::string>());
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["phrase"], 2);
    EXPECT_EQ(Energie::GetInstance()->CurrentEnergy(), gameserver::SaveStore::DailyEnergy - 1);
    EXPECT_EQ(released, 0) << "the story engine clears its own flag once it applied the reply";
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].action, "histoire_spendenergie");
    EXPECT_TRUE(HasField(requests[0], "next") && HasField(requests[0], "lg") &&
                !HasField(requests[0], "story"));
}

TEST_F(SpendFixture, ARefusedSpendShowsNotEnoughEnergyWithItsShopButton) {
    // With zero for both amounts there is nothing left to pay with, the bonus included.
    server->Saves().SetEnergy(saveId, 0, 0);
    Decrease();
    ASSERT_TRUE(StepUntil([&] { return AlertShown(); }));
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("PAS_ASSEZ_ENERGIE"));
    EXPECT_TRUE(accepted.empty());
    // A refusal frees the story at once, with the alert still up, whereas a failed request keeps
    // it busy until the alert is answered.
    EXPECT_EQ(released, 1);
    EXPECT_EQ(transitionsHidden, 1);
    EXPECT_EQ(Energie::GetInstance()->CurrentEnergyWithBonus(), 0);
    UI_Alert::Instance()->Yes();
    EXPECT_EQ(BanquePopup::Instance->openCount, 1);
    EXPECT_EQ(UI_Shop::Instance->DisplayState(), State::SHOWN);
}

TEST_F(SpendFixture, AFailedSpendShowsTheConnectionErrorAndTheStoryCanStepOnceItIsAnswered) {
    // The back key comes first because it leaves the scene in place. The OK button of the second
    // round reloads it.
    for (bool withBackKey : {true, false}) {
        released = 0;
        // Taken in each round, so the check is for one build more and does not depend on how many
        // came before.
        int builds = mainBuilds;
        server->Misbehave(gameserver::Misbehaviour::WrongChk, "histoire_spendenergie");
        Decrease();
        ASSERT_TRUE(StepUntil([&] { return AlertShown(); }));
        EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("ERROR_CONNEXION_SERVER"));
        EXPECT_EQ(released, 0) << "still busy while the alert is up";
        EXPECT_TRUE(accepted.empty());
        if (withBackKey) {
            BackKey();
            EXPECT_FALSE(AlertShown());
            EXPECT_EQ(released, 1) << "closed with the back key";
            // Gives a reload a few frames in which to happen before the count is compared.
            engine::Engine::StepFrames(3);
            EXPECT_EQ(mainBuilds, builds);
        } else {
            UI_Alert::Instance()->Yes();
            EXPECT_EQ(released, 1);
            ASSERT_TRUE(StepUntil([&] { return mainBuilds == builds + 1; })) << "OK reloads the story scene";
        }
        server->Behave();
        // After the reload the popups and the energy display are new objects, so both must exist
        // again before the test goes on.
        ASSERT_TRUE(StepUntil([&] { return Energie::GetInstance() && UI_Alert::Instance(); }));
    }
}

TEST_F(SpendFixture, TheServerTimePollBringsTimeAndEnergy) {
    // Shows 3 of 3 first, so the 20 found later can only have come from the server.
    Energie::GetInstance()->DisplayNRJ(3, 3);
    GetTimeStamp* poller = GetTimeStamp::GetInstance();
    // Puts the elapsed time just past the interval, so the next step polls without waiting it out.
    poller->elapseTime = poller->secondesBetweenCheckServer + 1;
    engine::Engine::Step();
    ASSERT_TRUE(StepUntil([&] { return GetTimeStamp::lastServerTime != 0; }));
    // The server's clock stands still, so the time can be compared exactly.
    EXPECT_EQ(GetTimeStamp::lastServerTime, kServerNow);
    ASSERT_TRUE(StepUntil([&] { return Energie::GetInstance()->CurrentEnergy() == 20; }));
    EXPECT_EQ(Energie::GetInstance()->MaxEnergy(), gameserver::SaveStore::DailyEnergy);
    auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].action, "ts_nrj");
    EXPECT_TRUE(HasField(requests[0], "id"));
}
