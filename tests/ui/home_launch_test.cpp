// The home scene against the in-process game server: the launch paths into the story and its
// start gate, the launch events in order, and the maintenance banner with the play button.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "../player/PlayerFixture.h"
#include "InProcessGameServer.h"
#include "engine/Random.h"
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
#include "scenes/StageTemplates.h"
#include "services/tracking/TrackingService.h"
#include "ui/screens/Accueil.h"
#include "ui/screens/BannerWidget.h"
#include "ui/screens/Credit.h"
#include "ui/screens/JukeboxWidget.h"
#include "ui/screens/MaintenanceWidget.h"
#include "ui/screens/OnLoginEvents.h"
#include "ui/screens/PlayGameButton.h"
#include "ui/screens/ProfilesWidget.h"
#include "ui/screens/UI_FirstLaunch.h"
#include "ui/screens/UI_GDPRConsentPopup.h"

using engine::Engine;
using Sdk = platform::SocialLoginSdk;
using State = KorvUI::DisplayStateAttribute;
using Status = MaintenanceWidget::MaintenanceStatus;

namespace {
// Turns each custom event into one line, its name, a space and the described parameters, so a test
// can check content and order together by comparing two vectors of strings. The two flags at the
// end of the call are dropped.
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

// Three things must hold: the reference is set, the display state is exactly SHOWN and no parent
// is inactive. A null reference counts as not shown, so EXPECT_FALSE(Shown(x)) alone does not
// prove that the element exists.
bool Shown(const engine::Ref<KorvUI>& ui) {
    return ui && ui->DisplayState() == State::SHOWN && ui->gameObject()->activeInHierarchy();
}
}  // namespace

// SetUp prepares the server, the clock and the scene recipes but loads nothing. Each test first
// changes the server values, preferences or settings it needs and then calls Load, since the start
// of the scene is what reads them.
class HomeLaunch : public testsupport::PlayerTest {
protected:
    // The base fixture goes first because settings is used right after it. The server is made with
    // the same crypto key as the game's settings, and the host must point at it before a scene
    // sends its first request.
    void SetUp() override {
        PlayerTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);  // the consent question answered
        // The widget's clock is the fixed origin plus engine time, so stepping frames moves it and
        // no real waiting is needed. After 600 engine seconds it reads 1,900,000,600.
        MaintenanceWidget::UtcNow = [] {
            auto seconds = std::chrono::duration<double>(kT0 + engine::Time::timeAsDouble);
            return DateParser::DateTime(std::chrono::duration_cast<std::chrono::milliseconds>(seconds));
        };
        scenes::RegisterSpriteTemplates("BG");
        // Only the recipe is stored here; the builders run when a test loads Home, after its own
        // preparation.
        engine::SceneManager::RegisterScene("Home", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            scenes::BuildHomeStartUp(scene);
            scenes::BuildProfileScreens(scene);
        });
        // The story scene is a stub that counts its loads, which lets a test tell one launch from
        // two even though the active scene would be Main either way.
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene&) { ++storyLoads; });
    }
    // Brings Home to the point where both the platform and the configuration are initialized, then
    // looks up the objects the tests use. It returns void because the ASSERT macros need that.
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
        // Added only after the start-up waits, so the events vector starts empty and a test sees
        // just what its own actions report.
        TrackingService::Instance()->_trackersList.emplace_back(recorder);
    }
    std::string Scene() const { return engine::SceneManager::GetActiveScene()->name(); }
    // Counts over everything the server has received, start-up included, so tests take a value
    // first and compare the growth. Each comparison adds 0 or 1.
    size_t ConfigRequests() const {
        size_t n = 0;
        for (const auto& r : server->Requests()) n += r.action == "config";
        return n;
    }
    // Both values are Unix seconds; -1 means no date, and an end of 0 means under way with no
    // known end. This changes the server only: the widget notices at its next configuration fetch.
    void SetMaintenance(int64_t start, int64_t end) {
        server->SetConfigValue("maintenanceStart", std::to_string(start));
        server->SetConfigValue("maintenanceEnd", std::to_string(end));
    }
    int64_t Now() const { return kT0 + static_cast<int64_t>(engine::Time::timeAsDouble); }

    std::shared_ptr<gameserver::GameServer> server;
    // Load fills these pointers and they are null before it. A test that loads the scene by itself
    // has to set the ones it uses.
    Accueil* accueil = nullptr;
    MaintenanceWidget* maintenance = nullptr;
    EventRecorder* recorder = nullptr;
    int storyLoads = 0;
};

// Suites named after the classes they test; inside them the game's classes are written ::Name.
namespace suites {
class Accueil : public HomeLaunch {};
class MaintenanceWidget : public HomeLaunch {};
class PlayGameButton : public HomeLaunch {};

TEST_F(Accueil, ASaveIdReportsInOrderShowsLoadingAndLeavesThreeSecondsAfterTheFirstPendingFrame) {
    Load();
    // With a save id in place LaunchGame goes straight to reporting and loading; without one it
    // would open the first-launch prompt.
    SavesManager::Instance()->SetId(server->Saves().Issue());
    AppleSignInManager::Instance()->userId = "ap-7";
    FBLinker::Instance()->userId = "fb-9";
    accueil->LaunchGame();
    EXPECT_TRUE(Shown(accueil->_loadingUI));
    // The start comes first, then one authentication per linked account, Apple before Facebook.
    // The language is read at run time so that the expectation holds under any default language.
    const std::vector<std::string> expected = {
        "player.start {abtesting: null, Language: \"" + i18n::GetInstance()->language() + "\"}",
        "player.authentication {provider: \"Apple\", gameIDs: \"ap-7\"}",
        "player.authentication {provider: \"Facebook\", gameIDs: \"fb-9\"}"};
    EXPECT_EQ(recorder->events, expected);

    Engine::Step();  // the first pending frame asks for the gate: its wait starts here
    double gateStart = engine::Time::timeAsDouble;
    accueil->LaunchGame();  // again while pending: reported again, loaded once
    // Two launches of three events each give six entries, the second three repeating the first in
    // the same order.
    std::vector<std::string> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(recorder->events, twice);
    while (engine::Time::timeAsDouble - gateStart < 2.95) Engine::Step();
    // The loop ends on the first frame at or past 2.95 s, still short of the three-second gate.
    // The 0.2 s that follow carry the wait to about 3.15 s, so the two checks bracket the moment
    // of leaving.
    EXPECT_EQ(Scene(), "Home");
    Engine::StepSeconds(0.2);
    EXPECT_EQ(Scene(), "Main");
    EXPECT_EQ(storyLoads, 1);
}

TEST_F(Accueil, WithoutSaveIdThePromptOpensAndItsContinueFetchesAnIdAndLaunches) {
    Load();
    accueil->LaunchGame();
    UI_FirstLaunch* prompt = UI_FirstLaunch::Instance();
    ASSERT_EQ(prompt->DisplayState(), State::SHOWN);
    // Opening the prompt reports nothing; events wait until the player has chosen how to go on.
    EXPECT_TRUE(recorder->events.empty());
    prompt->Continue();
    // Continue has to get an id from the server first, so the launch becomes pending some frames
    // later and cannot be checked right after the call.
    ASSERT_TRUE(StepFramesUntil([&] { return accueil->_needLaunch; }));
    EXPECT_FALSE(SavesManager::Instance()->GetSaveId().empty());
    ASSERT_EQ(recorder->events.size(), 1u) << "no account: the start only";
    // Half a second more than the three-second gate, counted from a launch that is already
    // pending.
    Engine::StepSeconds(3.5);
    EXPECT_EQ(Scene(), "Main");
    EXPECT_EQ(storyLoads, 1);
}

TEST_F(Accueil, AnOlderGamesFirstnameFetchesTheIdWithoutThePrompt) {
    // Written before Load, so the scene starts as it would for a player who already has a first
    // name but no save id.
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_FIRSTNAME, "Ilse");
    Load();
    accueil->LaunchGame();
    EXPECT_EQ(UI_FirstLaunch::Instance()->DisplayState(), State::HIDDEN);
    ASSERT_TRUE(StepFramesUntil([&] { return accueil->_needLaunch; }));
}

TEST_F(Accueil, AFailedFacebookLogInReopensThePromptAndALaterLogInLaunchesOnce) {
    Sdk::Configure(true);
    Load();
    FBLinker* fb = FBLinker::Instance();
    // Other objects in the scene may listen too, so the counts before the launch are the
    // reference, not zero.
    size_t logInHandlers = fb->onLogIn.Count(), logOutHandlers = fb->onLogOut.Count();
    accueil->LaunchGame();
    // The outcome is scripted before the click, because the sign-in takes its result from the
    // script.
    Sdk::ScriptLogIn(Sdk::Outcome::Error, {}, "refused");
    UI_FirstLaunch::Instance()->FacebookSignIn();
    ASSERT_TRUE(StepFramesUntil([] { return UI_FirstLaunch::Instance()->DisplayState() == State::SHOWN; }));
    EXPECT_EQ(fb->onLogIn.Count(), logInHandlers) << "the launch's listeners went with the failure";
    EXPECT_EQ(fb->onLogOut.Count(), logOutHandlers);
    EXPECT_EQ(recorder->events,
              std::vector<std::string>{"player.authentication {provider: \"Facebook\", gameIDs: \"\"}"})
        << "the choice is reported before its id is known";

    Sdk::ScriptLogIn(Sdk::Outcome::Success, {"fb-2", "Bo", "b@x"});
    UI_FirstLaunch::Instance()->FacebookSignIn();
    ASSERT_TRUE(StepFramesUntil([&] { return accueil->_needLaunch; }));
    // Success must remove the launch's listeners just as failure did, or a later log-in would
    // start the game again.
    EXPECT_EQ(fb->onLogIn.Count(), logInHandlers);
    Engine::StepSeconds(3.5);
    // Exactly one load after a failed and a successful attempt shows that the first attempt left
    // nothing behind that could launch as well.
    EXPECT_EQ(storyLoads, 1);
    const std::string fbAuth = "player.authentication {provider: \"Facebook\", gameIDs: \"fb-2\"}";
    // Guards the two lines below, which read the last and the last but one entry.
    ASSERT_GE(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events.back(), fbAuth) << "the launch names the account once its id is known";
    // rfind with position 0 matches only at the very beginning, so this is a prefix test that
    // leaves the start event's parameters open.
    EXPECT_EQ(recorder->events[recorder->events.size() - 2].rfind("player.start ", 0), 0u);
}

TEST_F(MaintenanceWidget, NoMaintenanceShowsPlayAndNoBanner) {
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::None);
    EXPECT_TRUE(Shown(maintenance->_playButton));
    EXPECT_FALSE(Shown(maintenance->_startMaintenanceUI));
    EXPECT_FALSE(Shown(maintenance->_endMaintenanceUI));
}

TEST_F(MaintenanceWidget, APlannedStartShowsTheBoldDateAndIsFetchedAgainIntoInProgress) {
    SetMaintenance(kT0 + 600, -1);
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::Planned);
    // The expected date goes through the same parser as the game's, so the comparison does not
    // depend on the culture or time zone of the machine.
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
    // Taken after the repeated checks, so the difference below counts only the timed refresh. If
    // the checks stacked their refreshes, it would grow by more than one.
    size_t before = ConfigRequests();
    // Loading has already used some engine time, so only the remainder is stepped: if Load took 2
    // s, this runs 597 s. The clock then stands about one second before the start at 600.
    Engine::StepSeconds(599.0 - engine::Time::timeAsDouble, 0.25);
    EXPECT_EQ(ConfigRequests(), before) << "not before the start time";
    // Moves the clock to about 611, past the latest refresh at 610. The next poll of an open
    // maintenance comes a minute after that refresh, so it cannot add a second request here.
    Engine::StepSeconds(12, 0.25);
    EXPECT_EQ(ConfigRequests(), before + 1) << "one refresh, 1 to 10 s after the start";
    // The server's values have not changed; the start now lies in the past, and with no end date
    // that means in progress.
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress);
    EXPECT_FALSE(Shown(maintenance->_playButton));
    EXPECT_TRUE(Shown(maintenance->_endMaintenanceUI));
    EXPECT_EQ(maintenance->_endMaintenanceLabel->text, i18n::Translate("MAINTENANCE_NOTIME"));
}

TEST_F(MaintenanceWidget, OnAFirstLaunchAPlannedMaintenanceStillShowsPlay) {
    // A first launch: the framework starts only when the consent is answered, after the banner
    // has read the configuration, so the home screen's own start decides the play button.
    MyPlayerPrefs::DeleteKey(KorvPlayerPrefs::GDPR_TRACKING);
    SetMaintenance(kT0 + 600, -1);
    // Load cannot be used here: it waits for the platform to initialize, which does not happen
    // until the consent is answered.
    engine::SceneManager::LoadSceneImmediate("Home");
    ASSERT_TRUE(StepFramesUntil([] { return ConfigSettings::Instance()->IsInit(); }));
    UI_GDPRConsentPopup* consent = nullptr;
    // The popup is looked up again on every frame, since it may not exist or be shown yet, and the
    // pointer is kept for the click below.
    ASSERT_TRUE(StepFramesUntil([&] {
        consent = engine::GameObject::FindObjectOfType<UI_GDPRConsentPopup>();
        return consent && consent->DisplayState() == State::SHOWN;
    }));
    maintenance = ::MaintenanceWidget::Instance();
    ASSERT_TRUE(maintenance);
    EXPECT_EQ(maintenance->Maintenance(), Status::Planned);
    EXPECT_FALSE(Shown(maintenance->_playButton)) << "not before the answer";
    consent->UIClick_ValidateConsent();
    // Checked with no frame in between: validating the consent starts the framework within the
    // call itself.
    ASSERT_TRUE(KorvPlatformMain::Instance->IsInit());
    Engine::Step();
    EXPECT_TRUE(Shown(maintenance->_playButton));
    EXPECT_TRUE(Shown(maintenance->_startMaintenanceUI));
}

TEST_F(MaintenanceWidget, AnOpenEndedMaintenanceAsksAgainEveryMinuteUntilPlayComesBack) {
    // The start passed ten seconds ago and the end is 0, so the widget has no end time to wait for
    // and falls back on polling.
    SetMaintenance(kT0 - 10, 0);
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress);
    EXPECT_FALSE(Shown(maintenance->_playButton));
    size_t before = ConfigRequests();
    // One second over the polling period of a minute: long enough for one request, too short for
    // two.
    Engine::StepSeconds(61, 0.25);
    EXPECT_EQ(ConfigRequests(), before + 1);
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress);

    SetMaintenance(-1, -1);  // the server lifts it
    Engine::StepSeconds(61, 0.25);
    EXPECT_EQ(maintenance->Maintenance(), Status::None);
    EXPECT_TRUE(Shown(maintenance->_playButton));
    EXPECT_FALSE(Shown(maintenance->_endMaintenanceUI));
    Engine::StepSeconds(120, 0.25);
    // The two requests are the poll that found no change and the one that saw the maintenance
    // lifted. Two further minutes add none.
    EXPECT_EQ(ConfigRequests(), before + 2) << "no polling once it is over";
}

TEST_F(MaintenanceWidget, ADatedMaintenanceShowsItsEndHidesPlayAndEndsAfterTheEndTime) {
    SetMaintenance(-1, kT0 + 3600);
    Load();
    EXPECT_EQ(maintenance->Maintenance(), Status::In_Progress_Dated);
    EXPECT_FALSE(Shown(maintenance->_playButton));
    EXPECT_NE(maintenance->_endMaintenanceLabel->text.find("</b>"), std::string::npos);
    // The controller's own start rule: play stays hidden whatever the order.
    accueil->ManualStart();
    EXPECT_FALSE(Shown(accueil->_playButton));
    // Lifted on the server at once, but the widget learns of it only when it fetches again. The
    // run below passes the end at 3600 s with some seconds to spare for that fetch, in steps of
    // one second to keep the hour cheap.
    SetMaintenance(-1, -1);
    Engine::StepSeconds(3612, 1);
    EXPECT_EQ(maintenance->Maintenance(), Status::None);
    EXPECT_TRUE(Shown(maintenance->_playButton));
}

// StatusAt gets the time as an argument, so the table needs no scene and no Load.
TEST_F(MaintenanceWidget, StatusTableRowByRow) {
    const auto now = DateParser::DateTime(std::chrono::seconds(kT0));
    struct Row {
        int64_t start, end;
        Status expected;
    };
    // Read together, the rows fix an order. A dated end that is not in the future gives None, even
    // with a start still to come (kT0 + 60, kT0 - 1). Next, a future start gives Planned whatever
    // the end. Then a future end gives In_Progress_Dated, and a reached start or an end of 0 gives
    // In_Progress. For both limits, exactly now counts as already reached.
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
    // A failure prints the start and end, since the line number is the same for every row.
    for (const Row& r : rows)
        EXPECT_EQ(::MaintenanceWidget::StatusAt(r.start, r.end, now), r.expected) << r.start << " " << r.end;
}

TEST_F(PlayGameButton, ARefusedVersionHidesPlayWithinAFrameAndShowLeavesItHidden) {
    Load();
    // The widget holds its button through a more general type; the leading :: picks the game's
    // class over the suite of the same name.
    auto* play = static_cast<::PlayGameButton*>(maintenance->_playButton.get());
    ASSERT_TRUE(Shown(maintenance->_playButton));
    Config::versionStatus = Config::VersionStatusType::UPDATE_FORCE;
    Engine::Step();
    EXPECT_EQ(play->DisplayState(), State::HIDDEN);
    // Show has to check the version itself: if only the per-frame check did, the button would be
    // back on screen until the next frame.
    play->Show();
    EXPECT_EQ(play->DisplayState(), State::HIDDEN);
    // Setting the status back does not show the button by itself in this test; it takes the
    // explicit Show after it. It also leaves the shared value at OK.
    Config::versionStatus = Config::VersionStatusType::OK;
    play->Show();
    EXPECT_EQ(play->DisplayState(), State::SHOWN);
}

}  // namespace suites

// ---- the home screen's decorations, in the same scene ------------------------------------------

class HomeDecorations : public HomeLaunch {
protected:
    // The templates and the author's name must be in place before the scene is loaded, because its
    // widgets use them as they start. The fixed seed makes random choices repeat from run to run.
    void SetUp() override {
        HomeLaunch::SetUp();
        scenes::RegisterStageTemplates();
        settings->splashscreenCredits.gameAuthorName = "N. Author";
        engine::Random::InitState(7);
    }
    void LoadHome() {
        Load();
        jukebox = engine::GameObject::FindObjectOfType<JukeboxWidget>();
        banner = engine::GameObject::FindObjectOfType<BannerWidget>();
        badge = engine::GameObject::FindObjectOfType<ProfilesWidget>();
        ASSERT_TRUE(jukebox && banner && badge);
    }
    // Gives an empty string when there is no source, no clip or nothing playing, so one comparison
    // covers both the silence and the name of the track.
    std::string Playing() const {
        auto* source = jukebox->_audioSource.get();
        return source && source->clip && source->isPlaying() ? source->clip->name : "";
    }
    JukeboxWidget* jukebox = nullptr;
    BannerWidget* banner = nullptr;
    ProfilesWidget* badge = nullptr;
};

namespace suites {
class JukeboxWidget : public HomeDecorations {};
class BannerWidget : public HomeDecorations {};
class Credit : public HomeDecorations {};
class ProfilesWidget : public HomeDecorations {};
class OnLoginEvents : public HomeDecorations {};

TEST_F(JukeboxWidget, FirstLaunchPlaysTheFirstTrackAfterOneSecondFadingToHalfVolume) {
    LoadHome();
    double started = engine::Time::timeAsDouble;
    EXPECT_EQ(Playing(), "");
    while (Playing().empty() && engine::Time::timeAsDouble - started < 2) Engine::Step();
    EXPECT_NEAR(engine::Time::timeAsDouble - started, 1.0, 0.05)
        << "one second after the widget started, in Load";
    ASSERT_EQ(Playing(), "harbour_waltz");
    // The fade rises evenly from nearly 0 to 0.5 over one second: about 0.25 after half a second,
    // and exactly 0.5 once 1.05 s have passed.
    EXPECT_LT(jukebox->_audioSource->volume, 0.05f);
    Engine::StepSeconds(0.5);
    EXPECT_NEAR(jukebox->_audioSource->volume, 0.25f, 0.02f);
    Engine::StepSeconds(0.55);
    EXPECT_FLOAT_EQ(jukebox->_audioSource->volume, 0.5f);
    EXPECT_TRUE(jukebox->_pauseButton->activeSelf());
    EXPECT_FALSE(jukebox->_resumeButton->activeSelf());
}

TEST_F(JukeboxWidget, NextAndPreviousWrapAndPauseResumesTheSameClip) {
    LoadHome();
    // Gets past the one-second delay before the first track, so that the calls below act on a
    // jukebox that is playing.
    Engine::StepSeconds(1.2);
    ASSERT_EQ(Playing(), "harbour_waltz");
    // The argument is the direction: false steps back, true steps forward.
    jukebox->PlayJukebox(false);
    EXPECT_EQ(Playing(), "keepers_lullaby") << "previous on the first wraps to the last";
    jukebox->PlayJukebox(true);
    EXPECT_EQ(Playing(), "harbour_waltz") << "next on the last wraps to the first";
    jukebox->PlayJukebox(true);
    EXPECT_EQ(Playing(), "lantern_light");

    Engine::StepSeconds(2);
    // Remembered before the pause and compared after a second of it, which shows that the position
    // stands still and the clip does not start over.
    float at = jukebox->_audioSource->time();
    jukebox->PauseJukebox();
    EXPECT_TRUE(jukebox->_audioSource->isPaused());
    EXPECT_FALSE(jukebox->_pauseButton->activeSelf());
    EXPECT_TRUE(jukebox->_resumeButton->activeSelf());
    Engine::StepSeconds(1);
    jukebox->ResumeJukebox();
    EXPECT_EQ(Playing(), "lantern_light");
    EXPECT_FLOAT_EQ(jukebox->_audioSource->time(), at);
    EXPECT_TRUE(jukebox->_pauseButton->activeSelf());
}

TEST_F(JukeboxWidget, SkipsATrackThatFailsAndHidesItselfWhenAllFail) {
    ::JukeboxWidget::_allInfos = std::vector<std::string>{"missing_one", "jukebox_tide_song"};
    LoadHome();
    Engine::StepSeconds(1.2);
    // The first entry cannot be loaded, so the second one plays. The clip's name is the entry
    // without its jukebox_ prefix.
    EXPECT_EQ(Playing(), "tide_song");
    EXPECT_TRUE(jukebox->_container->activeSelf());

    ::JukeboxWidget::_allInfos = std::vector<std::string>{"missing_one", "missing_two"};
    jukebox->_audioSource->Stop();
    // With both entries failing, the search for a playable track has to stop after trying the list
    // instead of going round it for ever, and the widget then hides its container.
    jukebox->PlayJukebox(true);
    EXPECT_FALSE(jukebox->_container->activeSelf());
}

TEST_F(BannerWidget, BannerShowsEachOfItsFourPicturesWithFadesAndItsTweenFollowsTheScreen) {
    LoadHome();
    ASSERT_EQ(banner->_listBackground.size(), 4u);
    std::set<std::string> seen;
    // 2000 steps of 0.1 s make 200 s of engine time, enough for every picture to have its turn.
    // Comparing whole sets below also catches a picture that does not belong.
    for (int i = 0; i < 2000; ++i) {
        Engine::Step(0.1);
        if (auto sprite = banner->_backgroundImage->sprite) seen.insert(sprite->name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"champs_jour", "cabane_int_jour", "asile_soussol", "foret_jour"}));
    Engine::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(banner->_backgroundImage->color.a, 1) << "back at its resting alpha between fades";

    engine::GameObject* tween = banner->_tweenPosition->gameObject();
    ASSERT_TRUE(tween->activeSelf());
    banner->_parentUI->Hide();
    // The tween follows its parent's state on the next frame, not within Hide or Show, hence a
    // step after each.
    Engine::Step();
    EXPECT_FALSE(tween->activeSelf());
    banner->_parentUI->Show();
    Engine::Step();
    EXPECT_TRUE(tween->activeSelf());
}

TEST_F(Credit, CreditsPutTheAuthorInBoldOnANewLineAndHideTheAuthorsLabel) {
    LoadHome();
    auto* credit = engine::GameObject::FindObjectOfType<::Credit>();
    ASSERT_NE(credit, nullptr);
    std::string idea = credit->_ideaFromLabel->text;
    EXPECT_NE(idea.find("\n<b>N. Author</b>"), std::string::npos) << idea;
    EXPECT_EQ(idea.find("{X}"), std::string::npos);
    // The label's text is filled in even though its object is switched off, so both are checked.
    EXPECT_NE(credit->_authorsLabel->text.find("\n<b>N. Author</b>"), std::string::npos);
    EXPECT_FALSE(credit->_authorsLabel->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(credit->_uiLogo) && Shown(credit->_uiEpisodeName) && Shown(credit->_uiTextContainer));
    credit->ManualStop();
    // The negated OR demands that all three are gone; a negated AND would pass with only one of
    // them hidden.
    EXPECT_FALSE(Shown(credit->_uiLogo) || Shown(credit->_uiEpisodeName) || Shown(credit->_uiTextContainer));
}

TEST_F(ProfilesWidget, ProfileBadgeFollowsTheSavesAndTheirLinks) {
    LoadHome();
    // Looks at the image object's own switch and not at its parents, so the result does not depend
    // on whether the badge itself is visible.
    auto active = [](const engine::Ref<engine::Image>& image) { return image->gameObject()->activeSelf(); };
    const std::string title = i18n::Translate("PROFILE");
    EXPECT_EQ(badge->_titleLabel->text, title);
    EXPECT_TRUE(active(badge->_offlineImg));
    EXPECT_FALSE(active(badge->_deviceImg) || active(badge->_appleImg) || active(badge->_facebookImg));

    auto manager = SavesManager::Instance();
    manager->SetId("L");  // a local save of this device
    Engine::Step();
    EXPECT_EQ(badge->_titleLabel->text, title);
    EXPECT_TRUE(active(badge->_deviceImg));
    EXPECT_FALSE(active(badge->_offlineImg)) << "a save exists: no longer offline";
    EXPECT_FALSE(badge->_playerProfileNameLabel->gameObject()->activeSelf());

    // Save B is linked to both networks before it becomes the current save, so the badge finds
    // both links when it updates.
    manager->_fbSaveIdsAndInfos.Set("B", NetworkAccountInfos{"fb-1", "Al", "a@x", std::nullopt});
    manager->_appleSaveIdsAndInfos.Set("B", NetworkAccountInfos{"ap-1", "Ap", "p@x", std::nullopt});
    // Asking for a profile is enough to make it count: L, B and C give the (3) in the title.
    manager->GetProfile("B");
    manager->GetProfile("C");
    manager->SetId("B");
    Engine::Step();
    EXPECT_EQ(badge->_titleLabel->text, title + " <size=25>(3)</size>");
    EXPECT_TRUE(active(badge->_appleImg) && active(badge->_facebookImg));
    // With two networks linked, each picture is filled to one half so that both share the badge.
    EXPECT_FLOAT_EQ(badge->_appleImg->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(badge->_facebookImg->fillAmount, 0.5f);
    EXPECT_TRUE(badge->_playerProfileNameLabel->gameObject()->activeSelf());
    EXPECT_EQ(badge->_playerProfileNameLabel->text, manager->GetProfile("B")->GetNameInitials());
    // The badge's layout is rebuilt: its background off for one frame, then on again.
    EXPECT_FALSE(badge->_container->enabled());
    Engine::Step();
    EXPECT_TRUE(badge->_container->enabled());
}

TEST_F(OnLoginEvents, LoginEventsRaiseLogInThenLogOutAsFacebookSignsInAndOut) {
    Sdk::Configure(true);
    LoadHome();
    auto* go = engine::GameObject::Create("Watcher");
    // Kept inactive while the component is added, so both handlers are attached before it wakes.
    // Otherwise its first check would raise the logout event with nobody listening.
    go->SetActive(false);
    auto* watcher = go->AddComponent<::OnLoginEvents>();
    std::vector<std::string> raised;
    watcher->_onLoginEvent += [&] { raised.push_back("in"); };
    watcher->_onLogoutEvent += [&] { raised.push_back("out"); };
    go->SetActive(true);
    EXPECT_EQ(raised, std::vector<std::string>{"out"}) << "checked once when made";
    Sdk::ScriptLogIn(Sdk::Outcome::Success, {"fb-3", "Cy", "c@x"});
    FBLinker::Instance()->LogIn(true);
    // The log-in completes over several frames. The size includes the first "out", so two entries
    // mean that one new event has arrived.
    ASSERT_TRUE(StepFramesUntil([&] { return raised.size() >= 2; }));
    EXPECT_EQ(raised.back(), "in");
    FBLinker::Instance()->LogOut();
    ASSERT_TRUE(StepFramesUntil([&] { return raised.size() >= 3; }));
    EXPECT_EQ(raised.back(), "out");
    engine::Object::DestroyImmediate(go);
    size_t count = raised.size();
    Sdk::ScriptLogIn(Sdk::Outcome::Success, {"fb-3", "Cy", "c@x"});
    FBLinker::Instance()->LogIn(true);
    // Gives the second log-in time to complete. The handlers write into a local vector, so a
    // listener left on the linker would show up as a larger count.
    Engine::StepSeconds(1);
    EXPECT_EQ(raised.size(), count) << "its four listeners went with it";
}

}  // namespace suites
