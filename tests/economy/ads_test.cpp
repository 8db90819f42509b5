// The advertisement service, its two ad-mediation linkers and the mediation stand-in: start-up
// and counting, test builds, consent, the interstitial's one load and late show, and every
// rewarded-video outcome reaching the caller exactly once, and the stand-in's player drawn while
// an ad plays.
#include <gtest/gtest.h>

#include <functional>

#include "AdsSupport.h"
#include "GameTest.h"
#include "economy/AdsService.h"
#include "economy/IronSourceInterstitialAds.h"
#include "economy/IronSourceRewardingVideoAds.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/render/Compositor.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "platform/ads/AdMediation.h"
#include "scenes/GlobalPopups.h"
#include "scenes/HomeScene.h"

using engine::Engine;
using platform::AdMediation;

namespace {
// Runs in an empty scene, so a test has just the services it builds itself. The mediation is
// steered and read through static functions: a test sets an outcome, calls the service, steps time
// and then compares counts, reports and answers. That state is shared by the passes of a loop,
// which is why several loops reset it and destroy their service.
class AdsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // An empty scene: nothing starts an ads service behind the test's back.
        engine::SceneManager::RegisterScene("Ads", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneImmediate("Ads");
    }
    // The answers a rewarded-video callback received, as "true"/"false".
    RewardingVideoAds::ResultCallback Recording() {
        // The callback captures the fixture and appends to its list, so a second answer shows as a
        // second entry and does not overwrite the first.
        return RewardingVideoAds::ResultCallback([this](bool r) { answers.push_back(r ? "true" : "false"); });
    }
    std::vector<std::string> answers;
};

using AdsServiceTest = AdsTest;
using InterstitialAdsTest = AdsTest;
using RewardingVideoAdsTest = AdsTest;
}  // namespace

// ---- the service ----

TEST_F(AdsServiceTest, BothLinkersAreCountedBeforeEitherStartsAndReadyIsRaisedOnce) {
    AdsService* ads = testsupport::BuildLinkedAdsService();
    // -1 stands for not counted yet, which is different from a count of zero linkers.
    EXPECT_EQ(ads->_componentCount, -1);
    EXPECT_FALSE(ads->IsInit()) << "never started";
    int raised = 0;
    ads->OnInitializedEvent() += [&](IInitializable* who) {
        EXPECT_EQ(who, ads);
        ++raised;
    };
    // Both linkers report back inside this call, so readiness and the event are checked without
    // stepping a frame.
    ads->Init();
    EXPECT_TRUE(ads->IsInit());
    EXPECT_EQ(raised, 1);
    // The full count must be known before the first linker answers; otherwise one answer could
    // already look like all of them and raise the event early.
    EXPECT_EQ(log.Count("The Ads service has been initialized.: 2 components detected"), 1u);
    // Stops the test here if an entry is missing, since the lines below index both.
    ASSERT_EQ(AdMediation::Inits().size(), 2u);
    EXPECT_EQ(AdMediation::Inits()[0].appKey, "test-app-key");
    EXPECT_EQ(AdMediation::Inits()[0].units, std::vector{AdMediation::AdUnit::RewardedVideo})
        << "rewarded first";
    EXPECT_EQ(AdMediation::Inits()[1].units, std::vector{AdMediation::AdUnit::Interstitial});

    ads->Init();  // started again: still initialised, the linkers not started twice
    EXPECT_TRUE(ads->IsInit());
    // A repeated Init raises the event again, so a listener has to cope with hearing it more than
    // once.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(AdMediation::Inits().size(), 2u);
}

TEST_F(AdsServiceTest, WithoutLinkersItIsReadyAtOnceAndAVideoAnswersFalse) {
    // The service is obtained without attaching either linker to it.
    AdsService* ads = AdsService::GetInstance();
    int raised = 0;
    ads->OnInitializedEvent() += [&](IInitializable*) { ++raised; };
    ads->Init();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(log.Contains("The Ads service has been initialized.: No component detected"));
    EXPECT_FALSE(ads->IsRewardingVideoAvailable());
    // Even with nothing to play the callback is answered, inside the call, so a caller waiting for
    // it is never stuck.
    ads->PlayRewardingVideo(Recording());
    EXPECT_EQ(answers, std::vector<std::string>{"false"});
    ads->DisplayInterstitial();
    EXPECT_TRUE(log.Contains("no component has been linked on the AdsService"));
}

TEST_F(AdsServiceTest, ANotStartedServiceOrATestBuildAnswersAVideoFalseAtOnceAndShowsNothing) {
    // Two different reasons for not being initialised must look the same to a caller: an immediate
    // false and no traffic to the mediation.
    for (bool testBuild : {false, true}) {
        SCOPED_TRACE(testBuild ? "test build" : "not started");
        settings->testBuild = testBuild;
        answers.clear();
        AdsService* ads = testsupport::BuildLinkedAdsService();
        int raised = 0;
        ads->OnInitializedEvent() += [&](IInitializable*) { ++raised; };
        if (testBuild) {
            // In a test build the event is still raised, so whoever waits for the service can go
            // on, but IsInit stays false. The event alone therefore does not mean that ads can be
            // played.
            ads->ManualStart();
            EXPECT_EQ(raised, 1);
            EXPECT_TRUE(log.Contains("Ignoring Ads Service: Test Build detected"));
        }
        EXPECT_FALSE(ads->IsInit());
        EXPECT_TRUE(AdMediation::Inits().empty());
        ads->PlayRewardingVideo(Recording());
        EXPECT_EQ(answers, std::vector<std::string>{"false"}) << "answered, not left waiting";
        ads->DisplayInterstitial();
        // Gives a delayed load or a second answer time to turn up before the counts are checked.
        Engine::StepSeconds(3);
        EXPECT_EQ(AdMediation::InterstitialLoads(), 0);
        EXPECT_EQ(answers.size(), 1u);
        // The next pass builds its own service under the other setting and must not meet this one.
        engine::Object::DestroyImmediate(ads->gameObject());
    }
}

TEST_F(AdsServiceTest, TheMarketingConsentReachesBothLinkersAndTrackingConsentAloneDoesNot) {
    // Created before the first frame, because that is when the ads service looks for it to
    // subscribe.
    auto* consent = engine::GameObject::Create("GDPRService")->AddComponent<GDPRService>();
    AdsService* ads = testsupport::BuildLinkedAdsService();
    Engine::Step();  // first frame: the service listens to the consent service
    // The arguments are tracking first, marketing second. Tracking granted with marketing refused
    // must leave both linkers without consent.
    consent->OnNewGDPRSettingsEvent.Invoke(true, false);
    EXPECT_FALSE(ads->_interstitialAdsComponent->Consent());
    EXPECT_FALSE(ads->_rewardingVideoAdsComponent->Consent());
    // One entry per linker, both false: the refusal is passed on to the mediation and not just
    // kept in the components.
    EXPECT_EQ(AdMediation::ConsentLog(), (std::vector<bool>{false, false}));
    consent->OnNewGDPRSettingsEvent.Invoke(false, false);
    EXPECT_FALSE(ads->_rewardingVideoAdsComponent->Consent());
    // The opposite pair, tracking refused and marketing granted, shows that the second argument
    // alone decides.
    consent->OnNewGDPRSettingsEvent.Invoke(false, true);
    EXPECT_TRUE(ads->_interstitialAdsComponent->Consent());
    EXPECT_TRUE(ads->_rewardingVideoAdsComponent->Consent());
}

TEST_F(AdsServiceTest, TheStartUpListStartsTheKeptServiceOutsideTestBuilds) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);  // the consent question answered
    engine::SceneManager::RegisterScene("Home", [](engine::Scene& scene) {
        scenes::BuildGlobalPopups(scene);
        scenes::BuildHomeStartUp(scene);
    });
    for (bool testBuild : {false, true}) {
        SCOPED_TRACE(testBuild ? "test build" : "release build");
        // Must be set before the scene loads, because the service reads it while the start-up list
        // runs.
        settings->testBuild = testBuild;
        engine::SceneManager::LoadSceneImmediate("Home");
        // The instance is tested before IsInit because it can still be null during the first
        // frames.
        ASSERT_TRUE(StepFramesUntil(
            [] { return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit(); }));
        AdsService* ads = AdsService::Instance.get();
        ASSERT_TRUE(ads && ads->_interstitialAdsComponent && ads->_rewardingVideoAdsComponent);
        // Start-up completes in both kinds of build; the ads service itself is initialised only
        // outside test builds.
        EXPECT_EQ(ads->IsInit(), !testBuild);
        EXPECT_EQ(log.Contains("Ignoring Ads Service"), testBuild);

        // A later home scene lists the live service instead of making a second one.
        engine::SceneManager::LoadSceneImmediate("Home");
        ASSERT_TRUE(StepFramesUntil(
            [] { return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit(); }));
        // The same pointer and a single object of the type: the service survived the scene load
        // and no twin was left beside it.
        EXPECT_EQ(AdsService::Instance.get(), ads);
        EXPECT_EQ(engine::GameObject::FindObjectsOfType<AdsService>().size(), 1u);
        EXPECT_EQ(ads->IsInit(), !testBuild);
        // The service outlives scene loads, so it has to be destroyed by hand before the next pass
        // can start a fresh one.
        engine::Object::DestroyImmediate(ads->gameObject());
        log.Clear();
    }
}

// The kept service as the home scene starts it: a development build switches the adapters' debug
// on before each linker initialises the SDK and has the integration checked once, after the
// rewarded unit's initialisation; a release build asks for neither.
TEST_F(AdsServiceTest, ADevelopmentBuildSwitchesTheAdaptersDebugOnAndChecksTheIntegrationOnce) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);
    engine::SceneManager::RegisterScene("Home", [](engine::Scene& scene) {
        scenes::BuildGlobalPopups(scene);
        scenes::BuildHomeStartUp(scene);
    });
    engine::SceneManager::LoadSceneImmediate("Home");
    ASSERT_TRUE(
        StepFramesUntil([] { return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit(); }));
    AdsService* ads = AdsService::Instance.get();
    ASSERT_TRUE(ads && ads->IsInit());
    // Fixed when the program is built, so one run covers one side; the expectations below are
    // derived from it to hold in either build.
    const bool development = IronSourceAsset::DevelopmentBuild;
    ASSERT_EQ(AdMediation::Inits().size(), 2u);
    for (const auto& init : AdMediation::Inits()) EXPECT_EQ(init.adaptersDebug, development);
    EXPECT_EQ(AdMediation::AdaptersDebug(), development);
    // The braces give a list with the single element 1, not a vector of one zero. A release build
    // expects an empty list.
    EXPECT_EQ(AdMediation::Validations(), development ? std::vector<size_t>{1} : std::vector<size_t>{});

    // Calls the linkers directly, past the service, to show that the guard against a second start
    // is their own.
    ads->_rewardingVideoAdsComponent->Init();  // initialised already: no second check
    ads->_interstitialAdsComponent->Init();
    EXPECT_EQ(AdMediation::ValidateCount(), development ? 1 : 0);
    engine::Object::DestroyImmediate(ads->gameObject());
}

// ---- the interstitial linker ----

TEST_F(InterstitialAdsTest, AnAdAskedBeforeItLoadedLoadsOnceAndShowsOnceWhenReady) {
    // Attached before any ad is asked for, so the first report is not missed.
    auto* tracker = testsupport::AttachAdTracker();
    AdsService* ads = testsupport::BuildLinkedAdsService();
    ads->Init();
    ads->Init();  // a second start subscribes nothing more
    // Two subscriptions would handle one loaded ad twice, and could show and report it twice.
    EXPECT_EQ(AdMediation::Interstitial().onAdReady.Count(), 1u);

    // Nothing is loaded yet, so this call starts the load and remembers that an ad is wanted.
    ads->DisplayInterstitial();
    EXPECT_TRUE(log.Contains("Interstitial not ready yet: False"));
    ads->DisplayInterstitial();  // while loading: no second load
    EXPECT_EQ(AdMediation::InterstitialLoads(), 1);
    // Just past the load time. The ad appears without being asked for again, because the earlier
    // request is still fresh.
    Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.1);
    EXPECT_EQ(AdMediation::InterstitialShows(), 1);
    // The text is compared letter for letter, the spelling of the ad's kind included.
    EXPECT_EQ(tracker->reports, std::vector<std::string>{"ad Insterstitial IronSource true"});
    Engine::StepSeconds(AdMediation::DefaultInterstitialLengthSeconds + 0.1);
    EXPECT_EQ(tracker->reports.back(), "finished Insterstitial IronSource true 2 0")
        << "whole seconds since it was shown";
    EXPECT_EQ(AdMediation::InterstitialShows(), 1);
}

TEST_F(InterstitialAdsTest, AnAdThatLoadsTooLateIsNotShown) {
    // The ad arrives five seconds after the request has lapsed.
    AdMediation::SetInterstitialLoadSeconds(IronSourceInterstitialAds::WantedForSeconds + 5);
    AdsService* ads = testsupport::BuildLinkedAdsService();
    ads->Init();
    ads->DisplayInterstitial();
    // One second past the load, so the ad is there and had its chance to show.
    Engine::StepSeconds(IronSourceInterstitialAds::WantedForSeconds + 6);
    EXPECT_TRUE(AdMediation::IsInterstitialReady());
    EXPECT_EQ(AdMediation::InterstitialShows(), 0);
    // The late ad was kept and not thrown away, so this request needs no load of its own.
    ads->DisplayInterstitial();  // asked again: the loaded one shows at once
    EXPECT_EQ(AdMediation::InterstitialShows(), 1);
}

TEST_F(InterstitialAdsTest, AFailedOrThrowingLoadShowsNothingAndTheNextAskLoadsAgain) {
    // The order of the two matters: the log is not cleared between passes, so the line written by
    // the throwing load would still be found by a failing pass that came after it.
    for (auto outcome : {AdMediation::LoadOutcome::Fail, AdMediation::LoadOutcome::Throw}) {
        SCOPED_TRACE(outcome == AdMediation::LoadOutcome::Fail ? "fail" : "throw");
        AdMediation::ResetForTests();
        // Set after the reset, so that the reset cannot undo it.
        AdMediation::SetInterstitialLoad(outcome);
        AdsService* ads = testsupport::BuildLinkedAdsService();
        ads->Init();
        // The base type does not offer _isLoading, so the cast reaches the concrete linker that
        // the support code attached.
        auto* linker = static_cast<IronSourceInterstitialAds*>(ads->_interstitialAdsComponent.get());
        ads->DisplayInterstitial();
        EXPECT_EQ(log.Contains("Unable to load interstitial [Exception]: interstitial load refused"),
                  outcome == AdMediation::LoadOutcome::Throw);
        Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.1);
        // The flag must drop after both kinds of failure. Left set, it would make the next request
        // look like one made during a load, and no ad would ever load again.
        EXPECT_FALSE(linker->_isLoading);
        EXPECT_EQ(AdMediation::InterstitialShows(), 0);
        AdMediation::SetInterstitialLoad(AdMediation::LoadOutcome::Fill);
        ads->DisplayInterstitial();
        // Two loads in this pass, the refused one and the new one, but a single show below, from
        // the second.
        EXPECT_EQ(AdMediation::InterstitialLoads(), 2);
        Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.1);
        EXPECT_EQ(AdMediation::InterstitialShows(), 1);
        engine::Object::DestroyImmediate(ads->gameObject());
    }
}

TEST_F(InterstitialAdsTest, EachShowOutcomeReachesTheReportFromTheMomentOfTheShow) {
    // Pairs an outcome of the show with the full list of reports it must leave. A failed show
    // still sends the first report but has no "finished" one, since nothing was watched.
    struct Case {
        const char* name;
        AdMediation::InterstitialOutcome outcome;
        std::vector<std::string> reports;
    } const cases[] = {
        {"shown",
         AdMediation::InterstitialOutcome::Shown,
         {"ad Insterstitial IronSource true", "finished Insterstitial IronSource true 2 0"}},
        // Clicked halfway: the watch time still runs from the show.
        {"clicked",
         AdMediation::InterstitialOutcome::Clicked,
         {"ad Insterstitial IronSource true", "finished Insterstitial IronSource true 2 0"}},
        {"failed to show",
         AdMediation::InterstitialOutcome::FailedToShow,
         {"ad Insterstitial IronSource true"}},
    };
    auto* tracker = testsupport::AttachAdTracker();
    AdsService* ads = testsupport::BuildLinkedAdsService();
    ads->Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The service and tracker are shared by the three cases, so just the reports are emptied;
        // the linker itself has to be ready for another ad after each outcome.
        tracker->reports.clear();
        AdMediation::SetInterstitialOutcome(c.outcome);
        ads->DisplayInterstitial();
        // 0.2 seconds past the load the ad has opened but not ended, which is the moment to tell a
        // shown ad from one that failed.
        Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.2);
        EXPECT_EQ(AdMediation::AdOnScreen(), c.outcome != AdMediation::InterstitialOutcome::FailedToShow);
        // The ad opened up to 0.2 seconds ago, so a full length more takes it past its end.
        Engine::StepSeconds(AdMediation::DefaultInterstitialLengthSeconds);
        EXPECT_FALSE(AdMediation::AdOnScreen());
        EXPECT_EQ(tracker->reports, c.reports);
    }
}

// ---- the rewarded-video linker ----

TEST_F(RewardingVideoAdsTest, EachOutcomeAnswersTheCallerExactlyOnce) {
    // Here fills says whether the network has a video at all. In the last row it has none, so the
    // outcome beside it is never reached.
    struct Case {
        const char* name;
        bool fills;
        AdMediation::RewardedOutcome outcome;
        const char* answer;
    } const cases[] = {
        {"granted", true, AdMediation::RewardedOutcome::Granted, "true"},
        {"closed early", true, AdMediation::RewardedOutcome::ClosedEarly, "false"},
        {"failed to show", true, AdMediation::RewardedOutcome::FailedToShow, "false"},
        {"no video", false, AdMediation::RewardedOutcome::Granted, "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdMediation::ResetForTests();
        AdMediation::SetRewardedFill(c.fills);
        AdMediation::SetRewardedOutcome(c.outcome);
        answers.clear();
        // Uses the helper that also starts the service, because availability is checked on the
        // very next line.
        AdsService* ads = testsupport::StartLinkedAdsService();
        EXPECT_EQ(ads->IsRewardingVideoAvailable(), c.fills);
        ads->PlayRewardingVideo(Recording());
        // Read without stepping a frame: the screen counts as covered from the call itself,
        // although the events arrive a frame later.
        EXPECT_EQ(AdMediation::AdOnScreen(),
                  c.fills && c.outcome != AdMediation::RewardedOutcome::FailedToShow)
            << "a video covers the game from its start";
        Engine::StepSeconds(AdMediation::DefaultRewardedLengthSeconds + 0.5);
        EXPECT_FALSE(AdMediation::AdOnScreen()) << "until it closes";
        EXPECT_EQ(answers, std::vector<std::string>{c.answer});
        // A duplicate reward from the network grants nothing more.
        AdMediation::Rewarded().onAdRewarded.Invoke("again");
        EXPECT_EQ(answers.size(), 1u);
        engine::Object::DestroyImmediate(ads->gameObject());
    }
}

TEST_F(RewardingVideoAdsTest, AvailabilityReachesListenersAndTheLinkerStartsOnceAndForwardsPauses) {
    AdsService* ads = testsupport::BuildLinkedAdsService();
    std::vector<bool> seen;
    // Registered before Init, so the first change to available is caught.
    ads->RegisterOnRewardingVideoAvailable(
        AdsService::AvailabilityListener([&](bool ready) { seen.push_back(ready); }));
    ads->Init();
    ads->_rewardingVideoAdsComponent->Init();
    EXPECT_EQ(AdMediation::Rewarded().onAdRewarded.Count(), 1u) << "a second Init does nothing";
    EXPECT_EQ(AdMediation::Inits().size(), 2u);
    Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.1);
    EXPECT_EQ(seen, std::vector<bool>{true});
    ads->PlayRewardingVideo(Recording());
    // One frame lets the event about the used-up video arrive.
    Engine::Step();
    EXPECT_EQ(seen, (std::vector<bool>{true, false})) << "the video playing is no longer available";
    // Covers the rest of the video and the load of the next one, with 0.2 seconds to spare for the
    // frames on which the events are delivered.
    Engine::StepSeconds(AdMediation::DefaultRewardedLengthSeconds + AdMediation::DefaultLoadSeconds + 0.2);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true})) << "the next one loads";
    EXPECT_EQ(answers, std::vector<std::string>{"true"});

    // Called on the linker as the engine would on losing and regaining focus; both values must
    // reach the mediation in order.
    ads->_rewardingVideoAdsComponent->OnApplicationPause(true);
    ads->_rewardingVideoAdsComponent->OnApplicationPause(false);
    EXPECT_EQ(AdMediation::PauseLog(), (std::vector<bool>{true, false}));
}

TEST_F(RewardingVideoAdsTest, EventsArriveOnTheFrameAfterTheCall) {
    AdsService* ads = testsupport::StartLinkedAdsService();
    ads->PlayRewardingVideo(Recording());
    int opened = 0;
    // Subscribed after the video was asked for and still called, which is possible only because
    // the event is queued for the next frame.
    AdMediation::Rewarded().onAdOpened += [&] { ++opened; };
    EXPECT_EQ(opened, 0) << "not inside the call";
    Engine::Step();
    EXPECT_EQ(opened, 1);
}

TEST_F(AdsServiceTest, TheSessionsVideoCountStartsAtZeroOncePerRun) {
    // A count left over from an earlier run, which creating the first service must set back to
    // zero.
    engine::PlayerPrefs::SetInt(KorvPlayerPrefs::ADS_SESSION_COUNT, 5);
    AdsService::GetInstance();
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_SESSION_COUNT, -1), 0);
    engine::PlayerPrefs::SetInt(KorvPlayerPrefs::ADS_SESSION_COUNT, 2);
    // A second component in the same run must leave the count alone, or changing scenes would wipe
    // the session's videos.
    engine::GameObject::Create("AdsService")->AddComponent<AdsService>();  // a later scene's
    EXPECT_EQ(engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_SESSION_COUNT, -1), 2);
}

// While an ad plays the network's own player covers the game, in the pictures too: its title,
// the seconds left counting down, a close button that wakes at the end; gone once the ad closes.
TEST_F(AdsServiceTest, APlayingAdIsDrawnAsTheNetworksFullScreenPlayerUntilItCloses) {
    AdsService* ads = testsupport::BuildLinkedAdsService();
    ads->Init();
    Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.1);
    // Looked up afresh at each use, because the screen comes and goes with each ad and a kept
    // pointer would go stale.
    auto Screen = [] { return engine::GameObject::Find("AdNetworkScreen"); };
    auto Text = [&](const char* part) {
        // Valid only while the screen exists; the test therefore waits for it before reading a
        // text.
        return Screen()->transform()->Find(part)->gameObject()->GetComponent<engine::RichText>()->text;
    };
    auto Closable = [&] {
        return Screen()
            ->transform()
            ->Find("Close")
            ->gameObject()
            ->GetComponent<engine::Button>()
            ->interactable;
    };
    // The picture's centre is the player's dark sheet, whatever the game drew beneath.
    auto DrawnDark = [] {
        // A small picture is enough for one sample near the middle. Every channel must be below 30
        // of 255, while the yellow backdrop has red at about 230 and cannot pass.
        auto picture = engine::render::Compositor::Render(54, 96);
        const engine::Color32 centre = picture->GetPixel32(27, 40);
        return centre.r < 30 && centre.g < 30 && centre.b < 30;
    };
    // The length feeds the expected countdown and the title tells the two kinds of ad apart; the
    // checks are otherwise the same for both.
    struct Case {
        const char* ad;
        std::function<void()> show;
        double length;
        const char* title;
    };
    const Case cases[] = {
        {"rewarded video", [&] { ads->PlayRewardingVideo(Recording()); },
         AdMediation::DefaultRewardedLengthSeconds, "Rewarded video"},
        {"interstitial", [&] { ads->DisplayInterstitial(); }, AdMediation::DefaultInterstitialLengthSeconds,
         "Advertisement"},
    };
    // A bright screen of the game's, on a high canvas, for the player to cover.
    auto* backdrop = engine::GameObject::Create("Backdrop");
    auto* rect = backdrop->AddComponent<engine::RectTransform>();
    // Anchors from corner to corner with no extra size stretch the backdrop over its whole parent,
    // so the sampled pixel is sure to lie on it.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    backdrop->AddComponent<engine::Canvas>()->sortingOrder = 100;
    backdrop->AddComponent<engine::Image>()->color = engine::Color{0.9f, 0.8f, 0.2f, 1};
    // Proves that the backdrop is visible first; without this, a dark pixel later would say
    // nothing about the player.
    ASSERT_FALSE(DrawnDark());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ad);
        ASSERT_FALSE(Screen());
        c.show();
        // The player is put up by a later frame and not by the call, so the test steps until it is
        // found.
        ASSERT_TRUE(StepFramesUntil([&] { return Screen() != nullptr; }));
        EXPECT_EQ(Text("Title"), c.title);
        // The countdown opens on the full length in whole seconds.
        EXPECT_EQ(Text("Countdown"), std::to_string(static_cast<int>(c.length)) + " s");
        EXPECT_FALSE(Closable());
        EXPECT_TRUE(DrawnDark());
        Engine::StepSeconds(1);
        EXPECT_EQ(Text("Countdown"), std::to_string(static_cast<int>(c.length) - 1) + " s");
        // The limit of 600 frames keeps a player that never closes from hanging the test.
        ASSERT_TRUE(StepFramesUntil([&] { return !AdMediation::AdOnScreen(); }, 600));
        // One more frame for the screen to be taken down after the ad itself has ended.
        Engine::Step();
        EXPECT_FALSE(Screen()) << "gone with the ad";
        Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.1);  // the next one loads
    }
}
