// The framework's start-up in a home scene of its own: launch counts, the order of what is
// reported and started on a first and a second start, the consent service, the low-memory
// handler.
#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <memory>

#include <string>
#include <vector>

#include "GameTest.h"
#include "ValueMapJson.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Toggle.h"
#include "framework/GDPRService.h"
#include "framework/KorvMonoCollection.h"
#include "framework/KorvPlatformMain.h"
#include "framework/MyPlayerPrefs.h"
#include "services/tracking/TrackingService.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "services/varnservices/VarnServicesControl.h"
#include "ui/screens/UI_GDPRConsentPopup.h"

using namespace engine;

namespace {
// Writes what reaches it into the scene's shared journal.
struct RecordingTracker : Tracker {
    // Belongs to the fixture and must be set before the first call, since the methods below use it
    // without a null check.
    std::vector<std::string>* journal = nullptr;
    // The journal holds only the order of things; the parameters are kept here beside the event
    // name.
    std::vector<std::pair<std::string, Json>> events;
    // Marks itself initialised within the call, unlike the publisher tracker, whose sign-in takes
    // another frame.
    void Init() override {
        journal->push_back("tracker.Init");
        SetAsInitialized();
    }
    // The two flags are checked here rather than in the tests, so the check covers whatever event
    // reaches this tracker. Parameters are turned into Json so that they can be compared with
    // literals.
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool energy,
                          bool progress) override {
        EXPECT_FALSE(energy);
        EXPECT_FALSE(progress);
        journal->push_back(name);
        events.emplace_back(name, testsupport::ToJson(parameters));
    }
    // Goes into the journal but not into the events, so EventNames() never lists the popup.
    void TrackConsentPopupDisplay(bool fromSettings) override {
        journal->push_back(fromSettings ? "popup.settings" : "popup.start");
    }
};

// An object that waits for the framework.
struct Waiting : KorvMono {
    std::vector<std::string>* journal = nullptr;
    // Shows the point at which the objects that wait for the framework are started.
    void ManualStart() override { journal->push_back("waiting.ManualStart"); }
};

// Returns the keys in the order in which the object holds them. The first-start test expects an
// order that is not alphabetical, so it relies on Json keeping insertion order.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}
}  // namespace

// Plays whole starts of the game. SetUp registers a "Home" scene, Launch resets the engine and
// loads it, and Build then creates the popup, the trackers, the consent service and the
// coordinator. The tests step the engine from there and compare the journal, which the recorder
// and the waiting object share.
class StartUp : public testsupport::GameTest {
protected:
    std::vector<std::string> journal;
    // Build reads this and signIn, so both have to be changed before Launch to have an effect.
    bool withPublisherTracker = true;
    // The publisher library's answer to the sign-in: refused, a frame after it was asked.
    std::string signIn = "attempt failure 7 12 session.cpp refused polls 1";

    // What the scene built last.
    RecordingTracker* recorder = nullptr;
    // Null when the scene is built without the publisher tracker.
    VarnServicesQRXTracker* qrx = nullptr;
    UI_GDPRConsentPopup* popup = nullptr;
    KorvPlatformMain* coordinator = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        // Build runs again on each load of the scene and replaces the pointers above, which
        // otherwise refer to objects of the scene before.
        SceneManager::RegisterScene("Home", [this](Scene&) { Build(); });
    }

    // The coordinator reports "game.start" while the scene is still loading, before any frame. The
    // trackers, their list and their settings must therefore be in place by the end of the build.
    void Build() {
        auto* popupGo = GameObject::Create("UI_GDPRConsentPopup");
        popup = popupGo->AddComponent<UI_GDPRConsentPopup>();
        popup->_trackingToggle = GameObject::Create("Tracking", popupGo->transform())->AddComponent<Toggle>();
        popup->_marketingToggle =
            GameObject::Create("Marketing", popupGo->transform())->AddComponent<Toggle>();
        // The handlers capture this local by value. Through the member they would reach the popup
        // of whichever scene was built last.
        Ref<UI_GDPRConsentPopup> p(popup);
        // These links carry a change of a toggle to the popup, so that a test can answer by
        // setting isOn as a player's tap would.
        popup->_trackingToggle->onValueChanged += [p](bool) { p->UIClick_SetTrackingConsent(); };
        popup->_marketingToggle->onValueChanged += [p](bool) { p->UIClick_SetMarketingConsent(); };

        auto* trackingGo = GameObject::Create("TrackingService");
        auto* tracking = trackingGo->AddComponent<TrackingService>();
        recorder = GameObject::Create("Recorder", trackingGo->transform())->AddComponent<RecordingTracker>();
        recorder->journal = &journal;
        tracking->_trackersList = {recorder};
        qrx = nullptr;
        if (withPublisherTracker) {
            qrx = GameObject::Create("Publisher", trackingGo->transform())
                      ->AddComponent<VarnServicesQRXTracker>();
            // The identifiers and versions set here come back in the parameters of "game.start";
            // without this tracker the sku and both versions are reported empty.
            qrx->_settings = std::make_shared<VarnServicesQRXAsset>();
            qrx->_settings->_appIds._androidKey = "app-guid";
            qrx->_settings->gameSKU._androidKey = "sku-android";
            qrx->_settings->gameVersion = VarnServicesQRXAsset::GameVersion::FULL;
            qrx->_settings->subVersion = VarnServicesQRXAsset::SubVersion::SOFT_LAUNCH;
            // ASSERT returns only from Build, not from the test: with a refused script the rest of
            // the scene, coordinator included, is not created.
            ASSERT_TRUE(VarnServices::Control::Script(signIn));
            tracking->_trackersList.emplace_back(qrx);
        }
        GameObject::Create("GDPRService")->AddComponent<GDPRService>()->_uiConsentPopup = popup;

        auto* waiting = GameObject::Create("Waiting")->AddComponent<Waiting>();
        waiting->journal = &journal;
        auto* list = GameObject::Create("AfterInit")->AddComponent<KorvMonoCollection>();
        // Started in this order, which is why the journal has "tracker.Init" before
        // "waiting.ManualStart".
        list->_monoList = {tracking, waiting};
        coordinator = GameObject::Create("KorvPlatformMain")->AddComponent<KorvPlatformMain>();
        coordinator->_scriptsToStartAfterInit = list;
    }

    // A new start of the game on the same device: the stored preferences stay.
    void Launch() {
        // The recorder's events need no clearing, because Build creates a new recorder.
        journal.clear();
        // The registration of "Home" made in SetUp survives the reset, as the load on the next
        // line depends on it.
        Engine::Reset();
        SceneManager::LoadSceneImmediate("Home");
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& [name, parameters] : recorder->events) names.push_back(name);
        return names;
    }
    // Returns the first event of that name, or null if none was reported. The pointer leads into
    // the recorder's vector, so it can dangle once another event is added or the scene is
    // replaced; read it before stepping on.
    const Json* Event(const std::string& name) const {
        for (const auto& [n, parameters] : recorder->events)
            if (n == name) return &parameters;
        return nullptr;
    }
};

TEST_F(StartUp, FirstStartCountsReportsAsksThenBecomesReadyBeforeReportingTheAnswer) {
    Launch();
    EXPECT_EQ(coordinator->GetNumberOfLaunch(), 1);
    EXPECT_TRUE(coordinator->IsFirstLaunch());
    // The stored value is the number of the next launch: it is already 2 while the coordinator
    // calls this launch 1.
    EXPECT_EQ(MyPlayerPrefs::GetInt("AppLaunchCount"), 2);
    // The default of -1 tells a stored 0 from a missing entry, here and in the consent checks
    // below.
    EXPECT_EQ(MyPlayerPrefs::GetInt("playerPayingSession", -1), 0);
    EXPECT_TRUE(log.Contains("KorvPlatformMain: The App launch count is: 1")) << log.All();
    // No frame has been stepped yet. The check is an ASSERT because the next line dereferences the
    // event.
    ASSERT_EQ(journal, std::vector<std::string>{"game.start"}) << "reported on wake-up";
    const Json& start = *Event("game.start");
    EXPECT_EQ(Keys(start),
              (std::vector<std::string>{"buildVersion", "gameSku", "gameVersion", "machineId", "vsSdkVersion",
                                        "buildVersionNumber", "hardware", "installDate", "osVersion",
                                        "playerID", "providerAuth", "subVersion"}));
    EXPECT_EQ(start["buildVersion"], "1.2");
    EXPECT_EQ(start["buildVersionNumber"], "1.2");
    EXPECT_EQ(start["gameSku"], "sku-android");
    EXPECT_EQ(start["gameVersion"], "Full");
    EXPECT_EQ(start["subVersion"], "SoftLaunch");
    EXPECT_EQ(start["vsSdkVersion"], "Rest");
    EXPECT_EQ(start["providerAuth"], "GooglePlay");
    EXPECT_EQ(start["machineId"], Device::DeviceUniqueIdentifier());
    EXPECT_EQ(start["playerID"], Device::DeviceUniqueIdentifier());
    EXPECT_EQ(start["hardware"], Device::DeviceModel());

    // The publisher tracker signs in first; the question waits for its answer.
    Engine::Step();
    EXPECT_FALSE(coordinator->IsInit());
    EXPECT_EQ(popup->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);
    // The scripted sign-in is refused one frame after it was asked. The tracker counts as
    // initialised all the same, and the popup appears in that very frame.
    Engine::Step();
    EXPECT_TRUE(qrx->IsInit()) << "a failed sign-in still reports";
    ASSERT_EQ(popup->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    // Nothing is stored yet, so both toggles start switched on.
    EXPECT_TRUE(popup->_trackingToggle->isOn());
    EXPECT_TRUE(popup->_marketingToggle->isOn());
    EXPECT_FALSE(coordinator->IsInit());

    // Sets the time the popup stays open. The duration is reported in whole seconds, so 2.5 s
    // becomes 2 in the event below.
    Engine::StepSeconds(2.5);
    EXPECT_FALSE(coordinator->IsInit()) << "only the answer ends the wait";
    // Only marketing is refused, which gives the 1 for analytics and the 0 for marketing in the
    // event and in the preferences.
    popup->_marketingToggle->set_isOn(false);
    popup->UIClick_ValidateConsent();
    // No frame is stepped after the click: validation finishes the initialisation within the call.
    EXPECT_TRUE(coordinator->IsInit());
    // "game.consentpopup" comes last because the service runs the waiting callback first, which
    // completes the start, and announces the answers only afterwards.
    EXPECT_EQ(journal, (std::vector<std::string>{"game.start", "popup.start", "player.info", "tracker.Init",
                                                 "waiting.ManualStart", "game.consentpopup"}));
    EXPECT_EQ(*Event("player.info"), (Json{{"acq_marketing_id", ""}}));
    EXPECT_EQ(*Event("game.consentpopup"), (Json{{"analytics_optin", 1},
                                                 {"duration", 2},
                                                 {"marketing_optin", 0},
                                                 {"popup_modular_version", "1_1_1"}}));
    // Remembers that "player.info" was sent, which the second start must not repeat.
    EXPECT_EQ(MyPlayerPrefs::GetInt("Player_Info_Sent"), 1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:tracking", -1), 1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:marketing", -1), 0);
    EXPECT_EQ(popup->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);
    EXPECT_TRUE(log.Contains("Framework initialized. Ready to use."));
}

TEST_F(StartUp, SecondStartIsReadyBeforeTheFirstFrameAndNeverReportsPlayerInfoAgain) {
    Launch();
    // Two frames, as in the first-start test, bring up the popup; validating it stores the answers
    // that the next launch finds.
    Engine::StepFrames(2);
    popup->UIClick_ValidateConsent();

    // Build hands the script over while loading, so the new answer is set before Launch.
    signIn = "attempt success polls 1";
    Launch();
    EXPECT_EQ(coordinator->GetNumberOfLaunch(), 2);
    EXPECT_FALSE(coordinator->IsFirstLaunch());
    EXPECT_EQ(MyPlayerPrefs::GetInt("AppLaunchCount"), 3);
    // Loading alone does not make the coordinator ready, even with the answers already stored.
    EXPECT_FALSE(coordinator->IsInit());
    Engine::Step();  // Start runs before the frame's updates
    EXPECT_TRUE(coordinator->IsInit());
    EXPECT_EQ(journal, (std::vector<std::string>{"game.start", "tracker.Init", "waiting.ManualStart"}));
    EXPECT_EQ(popup->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN) << "never asked again";
    // The coordinator is ready while this sign-in is still open: with no question to ask, the
    // start does not wait for the publisher tracker.
    EXPECT_FALSE(qrx->IsInit()) << "started with every tracker, by the fan-out";
    Engine::Step();
    EXPECT_TRUE(qrx->IsInit());
    EXPECT_TRUE(TrackingService::Instance()->IsInit());

    // The home scene loaded again in the same run: a new coordinator runs the whole sequence.
    journal.clear();
    // There is no engine reset this time, yet the stored count still goes from 3 to 4: it counts
    // the coordinators that take over, not the processes.
    SceneManager::LoadSceneImmediate("Home");
    Engine::Step();
    EXPECT_EQ(MyPlayerPrefs::GetInt("AppLaunchCount"), 4);
    EXPECT_TRUE(coordinator->IsInit());
    EXPECT_EQ(journal, (std::vector<std::string>{"game.start", "tracker.Init", "waiting.ManualStart"}));
}

TEST_F(StartUp, ASecondCoordinatorDestroysItsObjectAndCountsNothing) {
    Launch();
    auto* second = GameObject::Create("Second");
    second->AddComponent<KorvPlatformMain>();
    // Checked without a step: the second coordinator destroys its object while the component is
    // being added.
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(KorvPlatformMain::Instance.get(), coordinator);
    // Still the value left by the first launch, so the second coordinator did not count.
    EXPECT_EQ(MyPlayerPrefs::GetInt("AppLaunchCount"), 2);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"game.start"});
    Engine::StepFrames(3);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"game.start"}) << "its Start never runs";
}

TEST_F(StartUp, WithoutThePublisherTrackerTheQuestionIsStillAskedAndAnswered) {
    withPublisherTracker = false;
    Launch();
    const Json& start = *Event("game.start");
    EXPECT_EQ(start["gameSku"], "");
    EXPECT_EQ(start["gameVersion"], "");
    EXPECT_EQ(start["subVersion"], "");
    // One frame is enough here, against two in the first-start test, because there is no sign-in
    // to wait for.
    Engine::Step();
    ASSERT_EQ(popup->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    popup->UIClick_ValidateConsent();
    EXPECT_TRUE(coordinator->IsInit());
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"game.start", "player.info", "game.consentpopup"}));
}

TEST_F(StartUp, LowMemoryDropsUnusedAssetsWhileTheCoordinatorLives) {
    Launch();
    auto before = Resources::LoadText("Localization/en");
    ASSERT_TRUE(before);
    // Equality here means the same loaded asset, not merely equal text. That is what lets the
    // check after the warning show that the asset was dropped and loaded anew.
    EXPECT_EQ(Resources::LoadText("Localization/en"), before) << "cached";
    Application::NotifyLowMemory();
    EXPECT_EQ(log.Count("KorvPlatformMain: Low Memory Warning: Unload unused assets"), 1u) << log.All();
    EXPECT_NE(Resources::LoadText("Localization/en"), before);

    // The handler must go with the coordinator, or the next warning would call into a destroyed
    // object.
    Object::DestroyImmediate(coordinator->gameObject());
    // The message of the first warning would otherwise still be found.
    log.Clear();
    Application::NotifyLowMemory();
    EXPECT_FALSE(log.Contains("Low Memory Warning"));
}

class Consent : public testsupport::GameTest {
protected:
    // Creates the service without a popup, so that the tests call ValidateSettings themselves.
    GDPRService* Service() { return GameObject::Create("GDPRService")->AddComponent<GDPRService>(); }
};

TEST_F(Consent, ValidationStoresBothAnswersRunsTheCallbackOnceThenAnnounces) {
    GDPRService* service = Service();
    EXPECT_TRUE(service->TrackingConsent);
    EXPECT_TRUE(service->MarketingConsent);
    std::vector<std::string> order;
    service->OnNewGDPRSettingsEvent += [&](bool tracking, bool marketing) {
        // The digits are tracking, then marketing: "event 01" means tracking refused and marketing
        // allowed.
        order.push_back(std::string("event ") + (tracking ? "1" : "0") + (marketing ? "1" : "0"));
    };
    service->RequestPopupSettings([&] { order.push_back("first"); });
    service->RequestPopupSettings([&] { order.push_back("second"); });  // replaces the first
    EXPECT_TRUE(order.empty()) << "no popup linked: the callback waits";
    service->TrackingConsent = false;
    service->ValidateSettings();
    // The second validation finds no callback left but still announces, hence one "second" and two
    // events in the list.
    service->ValidateSettings();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "event 01", "event 01"}));
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:tracking", -1), 0);
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:marketing", -1), 1);

    // Answered: a new service reads the answers, and a request calls back at once.
    Object::DestroyImmediate(service->gameObject());
    // With the old object destroyed, Instance() supplies a new service on an object named
    // "GDPRService".
    service = GDPRService::Instance();
    EXPECT_EQ(service->gameObject()->name(), "GDPRService");
    EXPECT_FALSE(service->TrackingConsent);
    EXPECT_TRUE(service->MarketingConsent);
    // An arbitrary mark: had the request below opened a popup, a new start date would have
    // replaced the 7.
    service->PopupStartDate = 7;
    Engine::StepSeconds(1);
    int called = 0;
    service->RequestPopupSettings([&] { ++called; });
    // The callback has run before the request returns; no frame is stepped.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(service->PopupStartDate, 7) << "no popup, no new start date";
    EXPECT_TRUE(log.Contains("GDPR has already been set: ignoring request popup")) << log.All();
}

// The install date reads as the device writes dates and times, in its own zone.
TEST(InstallDate, FollowsTheDevicesLocaleAndZone) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU's default locale and time zone apply to the whole process, so both are saved here and
    // put back at the end for the tests that follow.
    const icu::Locale previous = icu::Locale::getDefault();
    std::unique_ptr<icu::TimeZone> previousZone(icu::TimeZone::createDefault());
    // adoptDefault takes ownership of the zone it is given. That is why the saved zone is passed
    // back with release() below: the unique_ptr would otherwise delete it a second time.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Paris"));
    // 2 January 2024, 14:04:05 UTC: 15:04:05 in Paris.
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1704204245));
    struct Case {
        const char* locale;
        const char* text;
    };
    for (const Case& c : {Case{"fr_FR", "02/01/2024 15:04:05"}, Case{"de_DE", "02.01.24, 15:04:05"}}) {
        icu::Locale::setDefault(icu::Locale(c.locale), status);
        EXPECT_EQ(KorvPlatformMain::DateTimeText(when), c.text) << c.locale;
    }
    icu::Locale::setDefault(previous, status);
    icu::TimeZone::adoptDefault(previousZone.release());
}
