// The home scene against the in-process game server: the launch paths into the story and its
// start gate, the launch events in order, and the maintenance banner with the play button.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../player/PlayerFixture.h"
#include "InProcessGameServer.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/AppleSignInManager.h"
#include "scenes/GlobalPopups.h"
#include "scenes/HomeScene.h"
#include "scenes/ProfileScreens.h"
#include "scenes/SpriteTemplates.h"
#include "services/tracking/TrackingService.h"
#include "ui/screens/Accueil.h"
#include "ui/screens/MaintenanceWidget.h"
#include "ui/screens/PlayGameButton.h"
#include "ui/screens/UI_FirstLaunch.h"

using engine::Engine;
using Sdk = platform::SocialLoginSdk;
using State = KorvUI::DisplayStateAttribute;
using Status = MaintenanceWidget::MaintenanceStatus;

namespace {
struct EventRecorder : Tracker {
    std::vector<std::string> events;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        events.push_back(name + " " + parameters.Describe());
    }
};

// A fixed UTC origin; the widget's clock runs on from it with engine time.
constexpr int64_t kT0 = 1'900'000'000;

bool Shown(const engine::Ref<KorvUI>& ui) {
    return ui && ui->DisplayState() == State::SHOWN && ui->gameObject()->activeInHierarchy();
}
}  // namespace

class HomeLaunch : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);  // the consent question answered
        MaintenanceWidget::UtcNow = [] {
            auto seconds = std::chrono::duration<double>(kT0 + engine::Time::timeAsDouble);
            return DateParser::DateTime(std::chrono::duration_cast<std::chrono::milliseconds>(seconds));
        };
        scenes::RegisterSpriteTemplates("BG");
        engine::SceneManager::RegisterScene("Home", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            scenes::BuildHomeStartUp(scene);
            scenes::BuildProfileScreens(scene);
        });
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene&) { ++storyLoads; });
    }
    void Load() {
        engine::SceneManager::LoadSceneImmediate("Home");
        ASSERT_TRUE(StepFramesUntil(
            [] { return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit(); }));
        ASSERT_TRUE(StepFramesUntil([] { return ConfigSettings::Instance()->IsInit(); }));
        Engine::Step();
        accueil = engine::GameObject::FindObjectOfType<Accueil>();
        maintenance = MaintenanceWidget::Instance();
        ASSERT_TRUE(accueil && maintenance);
        auto* go = engine::GameObject::Create("Recorder");
        engine::GameObject::DontDestroyOnLoad(go);  // read after the story scene took over
        recorder = go->AddComponent<EventRecorder>();
        TrackingService::Instance()->_trackersList.emplace_back(recorder);
    }
    std::string Scene() const { return engine::SceneManager::GetActiveScene()->name(); }
    size_t ConfigRequests() const {
        size_t n = 0;
        for (const auto& r : server->Requests()) n += r.action == "config";
        return n;
    }
    void SetMaintenance(int64_t start, int64_t end) {
        server->SetConfigValue("maintenanceStart", std::to_string(start));
        server->SetConfigValue("maintenanceEnd", std::to_string(end));
    }
    int64_t Now() const { return kT0 + static_cast<int64_t>(engine::Time::timeAsDouble); }

    std::shared_ptr<gameserver::GameServer> server;
    Accueil* accueil = nullptr;
    MaintenanceWidget* maintenance = nullptr;
    EventRecorder* recorder = nullptr;
    int storyLoads = 0;
};

TEST_F(HomeLaunch, ASaveIdReportsInOrderShowsLoadingAndLeavesThreeSecondsAfterTheFirstPendingFrame) {
    Load();
    SavesManager::Instance()->SetId(server->Saves().Issue());
    AppleSignInManager::Instance()->userId = "ap-7";
    FBLinker::Instance()->userId = "fb-9";
    accueil->LaunchGame();
    EXPECT_TRUE(Shown(accueil->_loadingUI));
    const std::vector<std::string> expected = {
        "player.start {abtesting: null, Language: \"" + i18n::GetInstance()->language() + "\"}",
        "player.authentication {provider: \"Apple\", gameIDs: \"ap-7\"}",
        "player.authentication {provider: \"Facebook\", gameIDs: \"fb-9\"}"};
    EXPECT_EQ(recorder->events, expected);

    Engine::Step();  // the first pending frame asks for the gate: its wait starts here
    double gateStart = engine::Time::timeAsDouble;
    accueil->LaunchGame();  // again while pending: nothing more
    EXPECT_EQ(recorder->events, expected);
    while (engine::Time::timeAsDouble - gateStart < 2.95) Engine::Step();
    EXPECT_EQ(Scene(), "Home");
    Engine::StepSeconds(0.2);
    EXPECT_EQ(Scene(), "Main");
    EXPECT_EQ(storyLoads, 1);
}

TEST_F(HomeLaunch, WithoutSaveIdThePromptOpensAndItsContinueFetchesAnIdAndLaunches) {
    Load();
    accueil->LaunchGame();
    UI_FirstLaunch* prompt = UI_FirstLaunch::Instance();
    ASSERT_EQ(prompt->DisplayState(), State::SHOWN);
    EXPECT_TRUE(recorder->events.empty());
    prompt->Continue();
    ASSERT_TRUE(StepFramesUntil([&] { return accueil->_needLaunch; }));
    EXPECT_FALSE(SavesManager::Instance()->GetSaveId().empty());
    ASSERT_EQ(recorder->events.size(), 1u) << "no account: the start only";
    Engine::StepSeconds(3.5);
    EXPECT_EQ(Scene(), "Main");
    EXPECT_EQ(storyLoads, 1);
}

TEST_F(HomeLaunch, AnOlderGamesFirstnameFetchesTheIdWithoutThePrompt) {
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_FIRSTNAME, "Ilse");
    Load();
    accueil->LaunchGame();
    EXPECT_EQ(UI_FirstLaunch::Instance()->DisplayState(), State::HIDDEN);
    ASSERT_TRUE(StepFramesUntil([&] { return accueil->_needLaunch; }));
}

TEST_F(HomeLaunch, AFailedFacebookLogInReopensThePromptAndALaterLogInLaunchesOnce) {
    Sdk::Configure(true);
    Load();
    FBLinker* fb = FBLinker::Instance();
    size_t logInHandlers = fb->onLogIn.Count(), logOutHandlers = fb->onLogOut.Count();
    accueil->LaunchGame();
    Sdk::ScriptLogIn(Sdk::Outcome::Error, {}, "refused");
    UI_FirstLaunch::Instance()->FacebookSignIn();
    ASSERT_TRUE(StepFramesUntil([] { return UI_FirstLaunch::Instance()->DisplayState() == State::SHOWN; }));
    EXPECT_EQ(fb->onLogIn.Count(), logInHandlers) << "the launch's listeners went with the failure";
    EXPECT_EQ(fb->onLogOut.Count(), logOutHandlers);
    EXPECT_TRUE(recorder->events.empty()) << "no account named by an empty id";

    Sdk::ScriptLogIn(Sdk::Outcome::Success, {"fb-2", "Bo", "b@x"});
    UI_FirstLaunch::Instance()->FacebookSignIn();
    ASSERT_TRUE(StepFramesUntil([&] { return accueil->_needLaunch; }));
    EXPECT_EQ(fb->onLogIn.Count(), logInHandlers);
    Engine::StepSeconds(3.5);
    EXPECT_EQ(storyLoads, 1);
    const std::string fbAuth = "player.authentication {provider: \"Facebook\", gameIDs: \"fb-2\"}";
    ASSERT_GE(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events.back(), fbAuth) << "the launch names the account once its id is known";
    EXPECT_EQ(recorder->events[recorder->events.size() - 2].rfind("player.start ", 0), 0u);
    for (const auto& e : recorder->events) EXPECT_EQ(e.find("gameIDs: \"\""), std::string::npos) << e;
}

TEST_F(HomeLaunch, NoMaintenanceShowsPlayAndNoBanner) {
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::None);
    EXPECT_TRUE(Shown(maintenance->_playButton));
    EXPECT_FALSE(Shown(maintenance->_startMaintenanceUI));
    EXPECT_FALSE(Shown(maintenance->_endMaintenanceUI));
}

TEST_F(HomeLaunch, APlannedStartShowsTheBoldDateAndIsFetchedAgainIntoInProgress) {
    SetMaintenance(kT0 + 600, -1);
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::Planned);
    DateParser parser;
    std::string date = parser.GetDisplayedDateUsingCulture(parser.DateTimeFromUnixTimestamp(kT0 + 600));
    std::string label = maintenance->_startMaintenanceLabel->text;
    EXPECT_NE(label.find("<b>" + date + "</b>"), std::string::npos) << label;
    EXPECT_EQ(label.find("$date"), std::string::npos);
    EXPECT_TRUE(Shown(maintenance->_startMaintenanceUI));
    EXPECT_TRUE(Shown(maintenance->_playButton));

    // The same status computed again (another configuration load) replaces the pending refresh.
    maintenance->CheckMaintenanceDate();
    maintenance->CheckMaintenanceDate();
    size_t before = ConfigRequests();
    Engine::StepSeconds(599.0 - engine::Time::timeAsDouble, 0.25);
    EXPECT_EQ(ConfigRequests(), before) << "not before the start time";
    Engine::StepSeconds(12, 0.25);
    EXPECT_EQ(ConfigRequests(), before + 1) << "one refresh, 1 to 10 s after the start";
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress);
    EXPECT_FALSE(Shown(maintenance->_playButton));
    EXPECT_TRUE(Shown(maintenance->_endMaintenanceUI));
    EXPECT_EQ(maintenance->_endMaintenanceLabel->text, i18n::Translate("MAINTENANCE_NOTIME"));
}

TEST_F(HomeLaunch, AnOpenEndedMaintenanceAsksAgainEveryMinuteUntilPlayComesBack) {
    SetMaintenance(kT0 - 10, 0);
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress);
    EXPECT_FALSE(Shown(maintenance->_playButton));
    size_t before = ConfigRequests();
    Engine::StepSeconds(61, 0.25);
    EXPECT_EQ(ConfigRequests(), before + 1);
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress);

    SetMaintenance(-1, -1);  // the server lifts it
    Engine::StepSeconds(61, 0.25);
    EXPECT_EQ(maintenance->Maintenance(), Status::None);
    EXPECT_TRUE(Shown(maintenance->_playButton));
    EXPECT_FALSE(Shown(maintenance->_endMaintenanceUI));
    Engine::StepSeconds(120, 0.25);
    EXPECT_EQ(ConfigRequests(), before + 2) << "no polling once it is over";
}

TEST_F(HomeLaunch, ADatedMaintenanceShowsItsEndHidesPlayAndEndsAfterTheEndTime) {
    SetMaintenance(-1, kT0 + 3600);
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress_Dated);
    EXPECT_FALSE(Shown(maintenance->_playButton));
    EXPECT_NE(maintenance->_endMaintenanceLabel->text.find("</b>"), std::string::npos);
    // The controller's own start rule: play stays hidden whatever the order.
    accueil->ManualStart();
    EXPECT_FALSE(Shown(accueil->_playButton));
    SetMaintenance(-1, -1);
    Engine::StepSeconds(3612, 1);
    EXPECT_EQ(maintenance->Maintenance(), Status::None);
    EXPECT_TRUE(Shown(maintenance->_playButton));
}

TEST(MaintenanceWidget, StatusTableRowByRow) {
    const auto now = DateParser::DateTime(std::chrono::seconds(kT0));
    struct Row {
        int64_t start, end;
        Status expected;
    };
    const Row rows[] = {
        {-1, -1, Status::None},
        {kT0 + 1, -1, Status::Planned},
        {kT0, -1, Status::In_Progress},  // exactly now is not in the future
        {-1, 0, Status::In_Progress},
        {-1, kT0 + 1, Status::In_Progress_Dated},
        {-1, kT0, Status::None},
        {kT0 + 60, 0, Status::Planned},
        {kT0 - 60, 0, Status::In_Progress},
        {kT0 + 60, kT0 + 120, Status::Planned},
        {kT0 - 60, kT0 + 120, Status::In_Progress_Dated},
        {kT0 + 60, kT0 - 1, Status::None},
        {kT0 - 60, kT0, Status::None},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MaintenanceWidget::StatusAt(r.start, r.end, now), r.expected) << r.start << " " << r.end;
}

TEST_F(HomeLaunch, ARefusedVersionHidesPlayWithinAFrameAndShowLeavesItHidden) {
    Load();
    auto* play = static_cast<PlayGameButton*>(maintenance->_playButton.get());
    ASSERT_TRUE(Shown(maintenance->_playButton));
    Config::versionStatus = Config::VersionStatusType::UPDATE_FORCE;
    Engine::Step();
    EXPECT_EQ(play->DisplayState(), State::HIDDEN);
    play->Show();
    EXPECT_EQ(play->DisplayState(), State::HIDDEN);
    Config::versionStatus = Config::VersionStatusType::OK;
    play->Show();
    EXPECT_EQ(play->DisplayState(), State::SHOWN);
}
