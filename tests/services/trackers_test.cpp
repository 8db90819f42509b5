// The four SDK trackers: what each sends under which consent, and the names and parameters of
// each typed report against the event catalogue.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "TrackingFixture.h"
#include "services/tracking/AppsFlyerTracker.h"
#include "services/tracking/EngineAnalyticsTracker.h"
#include "services/tracking/FacebookTracker.h"
#include "services/tracking/FirebaseAnalyticsTracker.h"
#include "services/tracking/TrackingService.h"

using engine::Decimal;
using platform::AnalyticsSdk;
using platform::AttributionSdk;
using platform::EngineAnalytics;
using platform::SocialLoginSdk;
using Strings = std::vector<std::string>;

namespace {
// Turns the recorded SDK calls into one list of words in call order, a sent event appearing under
// its own name. Comparing a single list therefore checks the starts and stops, the events, and
// their order relative to each other.
Strings AttributionCalls() {
    Strings out;
    for (const auto& c : AttributionSdk::Calls()) {
        using K = AttributionSdk::Call::Kind;
        switch (c.kind) {
            case K::SetIsDebug:
                out.push_back("debug");
                break;
            case K::InitSdk:
                out.push_back("init");
                break;
            case K::StartSdk:
                out.push_back("start");
                break;
            case K::StopSdk:
                out.push_back("stop");
                break;
            case K::SendEvent:
                out.push_back(c.eventName);
                break;
        }
    }
    return out;
}
// Activation and purchase are kinds of their own, so they get fixed words; other entries show
// their event name. Values and parameters are left out here and checked in the Facebook tests
// below.
Strings AppEventCalls() {
    Strings out;
    for (const auto& e : SocialLoginSdk::AppEvents()) {
        using K = SocialLoginSdk::AppEvent::Kind;
        out.push_back(e.kind == K::Activate ? "activate" : e.kind == K::Purchase ? "purchase" : e.name);
    }
    return out;
}
// Names alone, in the order they were logged; the parameters are compared in the Firebase tests.
Strings AnalyticsCalls() {
    Strings out;
    for (const auto& e : AnalyticsSdk::Events()) out.push_back(e.name);
    return out;
}
// A transaction is a kind of its own and becomes a fixed word; other reports show their event
// name.
Strings EngineCalls() {
    Strings out;
    for (const auto& r : EngineAnalytics::Reports())
        out.push_back(r.kind == EngineAnalytics::Report::Kind::Transaction ? "transaction" : r.eventName);
    return out;
}
// Adapts an expected list to the build. In a debug build {"init", "start", "stop"} becomes
// {"debug", "init", "start", "stop"}; an empty list, or one that starts with something other than
// "init", comes back unchanged. The argument is taken by value, so the caller's list is not
// altered.
Strings WithDebug(Strings calls) {
    if (AppsFlyerTracker::DebugBuild && !calls.empty() && calls[0] == "init")
        calls.insert(calls.begin(), "debug");
    return calls;
}
}  // namespace

// The home scene's four SDK trackers behind the fan-out, started as the framework starts them.
class TrackersTest : public testsupport::TrackingTest {
protected:
    // Plain pointers to engine components, filled by Build. They are only good until the next
    // Engine::Reset, after which Build has to run again before they are used.
    TrackingService* service = nullptr;
    AppsFlyerTracker* attribution = nullptr;
    FacebookTracker* appEvents = nullptr;
    FirebaseAnalyticsTracker* analytics = nullptr;
    EngineAnalyticsTracker* engineAnalytics = nullptr;

    // Brings the service and its trackers up to the point where reports can be made. The steps
    // depend on their order: components first, then the list, a frame, the manual start, and a
    // second frame for the late Firebase answer.
    void Build() {
        service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
        auto* parent = service->transform();
        attribution =
            engine::GameObject::Create("AppsFlyerTracker", parent)->AddComponent<AppsFlyerTracker>();
        appEvents = engine::GameObject::Create("FacebookTracker", parent)->AddComponent<FacebookTracker>();
        analytics = engine::GameObject::Create("FirebaseAnalyticsTracker", parent)
                        ->AddComponent<FirebaseAnalyticsTracker>();
        engineAnalytics = engine::GameObject::Create("EngineAnalyticsTracker", parent)
                              ->AddComponent<EngineAnalyticsTracker>();
        // The list is filled by hand, before the first frame and before ManualStart, so both find
        // the four trackers in place.
        service->_trackersList = {attribution, appEvents, analytics, engineAnalytics};
        engine::Engine::Step();  // the first frame: the consent subscription
        service->ManualStart();
        // The dependency check ends on a worker thread. Without this wait the next Step could run
        // before the answer exists, and the IsInit expectation would depend on timing.
        AnalyticsSdk::WaitForDependencyChecks();
        engine::Engine::Step();  // the check's answer, on the main thread
    }
    // One purchase, one numbered progress and one "category:subcategory" text. The trackers pick
    // differently from these three: Firebase logs all of them, AppsFlyer and Facebook skip the
    // text, and the engine's analytics skips the number.
    void Reports() {
        service->TrackPurchase("app.inapp1", Decimal(349, 2), "EUR", "t", "energy");
        service->TrackProgress(2);
        service->TrackProgress("Menu:Open");
    }
};

TEST_F(TrackersTest, ConsentDecidesWhatEachSdkIsAskedPerTracker) {
    // The three names follow the order of the calls in Reports: the purchase, chapter 2, then the
    // text. They stand outside the table because they are the same for each row.
    const Strings analyticsEvents{"player_iap", "story_chapter", "story_step"};
    const Strings appEventsSent{"purchase", "fb_mobile_level_achieved"};
    const Strings attributionEvents{"af_purchase", "af_level_achieved"};
    // One row is a consent history and the calls expected from the trackers whose output depends
    // on it.
    struct Case {
        const char* name;
        bool stored;      // the stored tracking answer when the trackers start
        int launch;       // this run's launch number
        Strings answers;  // answers given later, in order
        Strings attribution;
        Strings appEvents;
        Strings engine;
    };
    // Joins two expected lists on a copy of the first: {"init", "start"} followed by the two
    // attribution events gives four entries in that order.
    auto then = [](Strings a, const Strings& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The first two rows differ only in the launch number. Refused at launch 1, the attribution
    // SDK is still initialised and started, then stopped; refused at launch 3, it gets none of
    // those calls. Facebook's "activate" is expected in each row, so consent holds back its
    // reports but not its activation.
    const Case cases[] = {
        {"refused at a first launch", false, 1, {}, WithDebug({"init", "start", "stop"}), {"activate"}, {}},
        // Never started, yet its own flag is still set: the reports are handed over.
        {"refused at a later launch", false, 3, {}, attributionEvents, {"activate"}, {}},
        {"given",
         true,
         3,
         {},
         then(WithDebug({"init", "start"}), attributionEvents),
         then({"activate"}, appEventsSent),
         {"transaction", "Progress"}},
        {"withdrawn", true, 3, {"refuse"}, WithDebug({"init", "start", "stop"}), {"activate"}, {}},
        // Given again: let through to the stopped SDK, which is not restarted.
        {"given again",
         true,
         3,
         {"refuse", "give"},
         then(WithDebug({"init", "start", "stop"}), attributionEvents),
         then({"activate"}, appEventsSent),
         {"transaction", "Progress"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty engine and empty SDK records. The records are read through
        // static functions and outlast a row, so without the reset the calls of one row would show
        // up in the next.
        engine::Engine::Reset();
        ResetSdks();
        // The stored answer and the launch number have to be in place before Build, because the
        // trackers go by them while starting.
        Player(c.stored, c.launch);
        // The expected lists hold for a player with this flag at 1: they contain af_purchase,
        // player_iap and Facebook's purchase, and none of the first-purchase events.
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::IAP_FIRST_PURCHASE, 1);
        Build();
        // Later answers are applied after start-up and before the reports. With "refuse" then
        // "give", consent stands again when the reports arrive, but the stop has already been
        // recorded ahead of them.
        for (const auto& answer : c.answers) Answer(answer == "give");
        Reports();
        EXPECT_EQ(AttributionCalls(), c.attribution);
        EXPECT_EQ(AppEventCalls(), c.appEvents);
        EXPECT_EQ(AnalyticsCalls(), analyticsEvents) << "no guard at all";
        EXPECT_EQ(EngineCalls(), c.engine);
        EXPECT_TRUE(service->IsInit()) << "every tracker is ready whatever the consent";
    }
}

TEST_F(TrackersTest, TheAttributionSdkIsStartedWithTheKeyAndApplicationId) {
    // Set before Build, since the id is handed over when the SDK is initialised during start-up.
    settings->bundleID = "com.example.game";
    Player(true, 3);
    Build();
    const auto& calls = AttributionSdk::Calls();
    // Searched for by kind, not by position: a debug build records its debug call ahead of init,
    // so the index differs between builds.
    auto init = std::find_if(calls.begin(), calls.end(),
                             [](const auto& c) { return c.kind == AttributionSdk::Call::Kind::InitSdk; });
    // Has to end the test on failure, because the next lines dereference the iterator.
    ASSERT_NE(init, calls.end());
    EXPECT_EQ(init->devKey, attribution->DEV_KEY);
    EXPECT_EQ(init->appId, "com.example.game");
    // "False" follows from launch number 3 above, with the boolean written as capitalised text.
    EXPECT_TRUE(log.Contains("AppsFlyer starting install: First launch of app : False")) << log.All();
    attribution->Init();
    EXPECT_EQ(AttributionSdk::Calls().size(), calls.size()) << "ready: not started twice";
}

// Here the tracker stands alone without the service, so the tests call Init themselves and can
// call the first-purchase report directly.
class AppsFlyerTrackerTest : public testsupport::TrackingTest {};

TEST_F(AppsFlyerTrackerTest, EachReportHasItsEventAndTextValues) {
    Player(true, 3);
    auto* t = engine::GameObject::Create("AppsFlyerTracker")->AddComponent<AppsFlyerTracker>();
    t->TrackProgress(2);
    EXPECT_TRUE(AttributionSdk::Events().empty()) << "nothing before it is ready";
    t->Init();
    // Decimal(349, 2) is 349 with two decimal places, that is 3.49.
    t->TrackFirstPurchase("p", Decimal(349, 2), "EUR", "t", "d");
    t->TrackPurchase("p", Decimal(349, 2), "EUR", "t", "d");
    t->TrackProgress(2);
    t->TrackTutorialCompleted();
    t->TrackRated(5);  // not one of its reports
    Strings sent;
    // Describe puts texts in quotes, so af_level: "2" shows that the level went out as text and
    // not as a number. Six reports are made in this test and four events are expected: the one
    // before Init and the rating leave none.
    for (const auto& e : AttributionSdk::Events()) sent.push_back(AttributionSdk::Describe(e));
    // Amounts in invariant text whatever the device's culture.
    EXPECT_EQ(sent, (Strings{R"(af_first_purchase {af_cost: "3.49", af_currency: "EUR", af_quantity: "1"})",
                             R"(af_purchase {af_currency: "EUR", af_revenue: "3.49", af_quantity: "1"})",
                             R"(af_level_achieved {af_level: "2"})", "af_tutorial_completion {}"}));
    EXPECT_TRUE(AttributionSdk::Events()[0].whileStarted);
}

class FacebookTrackerTest : public testsupport::TrackingTest {
protected:
    // Subscribes before returning, and leaves Init to the test. Init can raise the event before it
    // returns, so a later subscription would miss it.
    FacebookTracker* Make() {
        auto* t = engine::GameObject::Create("FacebookTracker")->AddComponent<FacebookTracker>();
        t->OnInitializedEvent() += [this](IInitializable*) { ++ready; };
        return t;
    }
    // Counts the notifications instead of noting that one came, so a second one would show as 2.
    // Engine and SDK resets do not touch it; a test that starts over sets it back to 0.
    int ready = 0;
};

TEST_F(FacebookTrackerTest, EachReportHasItsAppEventValueAndParameters) {
    Player(true, 3);
    auto* t = Make();
    EXPECT_EQ(t->GetTrackerType(), TrackerType::FACEBOOK);
    // This report is dropped, not queued: level 3 appears only once in the expected list, from the
    // call made after Init.
    t->TrackProgress(3);
    EXPECT_TRUE(SocialLoginSdk::AppEvents().empty()) << "the SDK is not initialised yet";
    t->Init();
    t->TrackFirstPurchase("p", Decimal(349, 2), "EUR", "t", "d");
    t->TrackPurchase("p", Decimal(349, 2), "EUR", "t", "d");
    t->TrackPurchaseIntended(Decimal(349, 2), "EUR");
    t->TrackTutorialCompleted();
    // The position is season 1, chapter 4, scene 2, phrase 7. Facebook gets the chapter alone, as
    // fb_level 4.
    t->TrackProgress(0, 1, 4, 2, 7, EnergySpentType::DAILY);
    t->TrackProgress(3);
    t->TrackRated(5);
    t->TrackRewardingVideoWatched();
    t->TrackProgress("Menu:Open");  // not one of its reports
    Strings sent;
    for (const auto& e : SocialLoginSdk::AppEvents()) sent.push_back(SocialLoginSdk::Describe(e));
    // The amount travels differently by report: as the purchase amount, as the value of the
    // checkout event, and as a parameter of the first purchase, whose own value is 1. Entry 0 is
    // the activation, so the first report is entry 1.
    EXPECT_EQ(sent, (Strings{
                        "activate",
                        R"(fb_first_purchase=1 {amount: 3.49, currency: "EUR", itemID: "p"})",
                        R"(purchase 3.49 EUR {itemID: "p"})",
                        R"(fb_mobile_initiated_checkout=3.49 {fb_currency: "EUR"})",
                        "fb_mobile_tutorial_completion {}",
                        "fb_mobile_level_achieved {fb_level: 4}",
                        "fb_mobile_level_achieved {fb_level: 3}",
                        "fb_mobile_rate=5 {}",
                        "RewardedVideo=1 {}",
                    }));
    // The printed text does not name the number's type, so the kinds are checked separately. Entry
    // 1 is the first purchase and entry 5 is the progress with level 4.
    EXPECT_EQ(SocialLoginSdk::AppEvents()[1].parameters.Find("amount")->kind(), engine::Value::Kind::Decimal);
    EXPECT_EQ(SocialLoginSdk::AppEvents()[5].parameters.Find("fb_level")->kind(),
              engine::Value::Kind::Integer);
}

TEST_F(FacebookTrackerTest, ReadyEvenWhenTheSdkFailsAndActiveOnlyWhenItRuns) {
    Player(true, 3);
    // The failure is scripted before Init, which is the call that meets it.
    SocialLoginSdk::FailInit(true);
    auto* t = Make();
    t->Init();
    // A failed start still counts as ready and is announced once. What the failure holds back is
    // the activation and the reports, as the next lines show.
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(log.Contains("Facebook could not be initialized: Maybe check the appID")) << log.All();
    // False means the application resumes, which activates a running SDK. Here the SDK is not
    // running, so nothing is recorded.
    t->OnApplicationPause(false);
    t->TrackProgress(3);
    EXPECT_TRUE(SocialLoginSdk::AppEvents().empty()) << "no activation, no report";

    // The account linking initialised the SDK first: ready at once, no second SDK start.
    engine::Engine::Reset();
    // Also drops the failure scripted above; the second half relies on an SDK that starts.
    ResetSdks();
    ready = 0;
    SocialLoginSdk::Init(nullptr);
    t = Make();
    t->Init();
    EXPECT_EQ(ready, 1);
    // The one call is the test's own from a few lines up, so the tracker added none.
    EXPECT_EQ(SocialLoginSdk::Calls().initCalls, 1);
    t->OnApplicationPause(true);
    // Empty after both Init and the pause: when the SDK was already running, the tracker's Init
    // does not activate it either.
    EXPECT_TRUE(SocialLoginSdk::AppEvents().empty());
    t->OnApplicationPause(false);
    EXPECT_EQ(AppEventCalls(), Strings{"activate"}) << "on resume only";
}

TEST_F(FacebookTrackerTest, LogInKeepsTheTokenInMemoryUntilLogOut) {
    auto* t = Make();
    // Before Init, a login attempt leads to a log message.
    t->Login();
    EXPECT_TRUE(log.Contains("The FacebookTracker has not been initialized, you cannot log in."))
        << log.All();
    t->Init();
    SocialLoginSdk::Configure(true);
    // The outcome is scripted ahead of Login, which takes it as the SDK's reply.
    SocialLoginSdk::ScriptLogIn(SocialLoginSdk::Outcome::Success, {"u42", "Ilse", "ilse@example.org"});
    t->Login();
    // Ends the test when no token is held, because the next line dereferences it.
    ASSERT_TRUE(t->ClientToken());
    EXPECT_EQ(*t->ClientToken(), SocialLoginSdk::CurrentAccessToken());
    EXPECT_EQ(SocialLoginSdk::Calls().permissions, (Strings{"public_profile", "email"}));
    EXPECT_TRUE(log.Contains("Facebook logged in. User Id: u42")) << log.All();
    // The user id may appear in the log, as the line above expects, but the token may not.
    EXPECT_FALSE(log.Contains(*t->ClientToken())) << "the token is never logged";
    t->Logout();
    EXPECT_FALSE(t->ClientToken());
}

class FirebaseAnalyticsTrackerTest : public testsupport::TrackingTest {
protected:
    // Subscribes before the test calls Init, and records which thread the event arrives on as well
    // as that it arrived.
    FirebaseAnalyticsTracker* Make() {
        auto* t =
            engine::GameObject::Create("FirebaseAnalyticsTracker")->AddComponent<FirebaseAnalyticsTracker>();
        t->OnInitializedEvent() += [this](IInitializable*) {
            ++ready;
            readyOnMainThread = std::this_thread::get_id() == mainThread;
        };
        return t;
    }
    // Shared by the tests as a count; it has to be zeroed by hand when a test starts a second
    // tracker.
    int ready = 0;
    bool readyOnMainThread = false;
    // Taken when the fixture is built, on the thread that runs the test and calls Engine::Step.
    // The event handler compares its own thread with this one.
    const std::thread::id mainThread = std::this_thread::get_id();
};

// The tracker is not initialised in this test, and its reports are still recorded: Firebase
// reports do not wait for readiness.
TEST_F(FirebaseAnalyticsTrackerTest, EachReportHasItsEventAndParameterKinds) {
    using P = AnalyticsSdk::Parameter;
    auto* t = Make();
    using Purpose = TrackingService::AdPurpose;
    using Format = TrackingService::AdFormat;
    // The expected position, shared by the step, choice and secret-scene events. The values are
    // spelled as int64_t because a parameter holds a text, an integer or a double, and the kind is
    // part of what is compared.
    const std::vector<P> position{{"progressSeason", int64_t(1)},
                                  {"progressChapter", int64_t(4)},
                                  {"progressScene", int64_t(2)},
                                  {"progressPhrase", int64_t(7)}};
    // Adds one parameter at the end of a copy, so the shared position stays as it is for the other
    // rows.
    auto with = [](std::vector<P> a, P b) {
        a.push_back(std::move(b));
        return a;
    };
    // The same parameters serve the first and the repeated purchase. The last argument, "d", has
    // no parameter here.
    const std::vector<P> purchase{{"amount", 3.49},
                                  {"currency", std::string("EUR")},
                                  {"productID", std::string("p")},
                                  {"transactionID", std::string("t")}};
    // The report is stored as a function, so it runs inside the loop, after the records have been
    // cleared, and not while the table is built.
    struct Case {
        std::function<void()> report;
        AnalyticsSdk::Event event;
    };
    // The last member of an expected event is true where the report carries parameters and false
    // for the two that carry none. Texts are split at the colons and only two parts are kept:
    // "Menu:Open:Extra" gives Cat "Menu" and SubCat "Open". In the long progress form the leading
    // 0 and the energy type are not sent.
    const Case cases[] = {
        {[&] { t->TrackAd(Purpose::Rewarded, Format::Video, "Minigame", true); },
         {"ad_start",
          {{"provider", std::string("Minigame")}, {"adsType", std::string("Rewarded_Video")}},
          true}},
        {[&] {
             // Purpose and format are joined into "Display_Video". The last three arguments do not
             // appear in the expected event.
             t->TrackAdFinished(Purpose::Display, Format::Video, "Insterstitial IronSource", true, 30, 0);
         },
         {"ad_finished",
          {{"provider", std::string("Insterstitial IronSource")}, {"adsType", std::string("Display_Video")}},
          true}},
        // 3.49 as a double directly, not 3.4900000095 through single precision.
        {[&] { t->TrackFirstPurchase("p", Decimal(349, 2), "EUR", "t", "d"); },
         {"player_iap_first", purchase, true}},
        {[&] { t->TrackPurchase("p", Decimal(349, 2), "EUR", "t", "d"); }, {"player_iap", purchase, true}},
        {[&] { t->TrackPurchaseIntended(Decimal(349, 2), "EUR"); },
         {"player_iap_intended", {{"amount", 3.49}, {"currency", std::string("EUR")}}, true}},
        {[&] { t->TrackTutorialCompleted(); }, {"game_tutorial_completed", {}, false}},
        {[&] { t->TrackProgress("Menu:Open:Extra"); },
         {"story_step", {{"Cat", std::string("Menu")}, {"SubCat", std::string("Open")}}, true}},
        {[&] { t->TrackProgress(0, 1, 4, 2, 7, EnergySpentType::IAP); }, {"story_step", position, true}},
        {[&] { t->TrackProgress(3); }, {"story_chapter", {{"chapter", int64_t(3)}}, true}},
        {[&] { t->TrackProgressChoice(1, 4, 2, 7, 9); },
         {"story_choice", with(position, {"choice", int64_t(9)}), true}},
        {[&] { t->TrackSecretSceneOpen(1, 4, 2, 7); }, {"secretScene_opening", position, true}},
        {[&] { t->TrackRated(5); }, {"player_rated", {{"stars", 5.0}}, true}},
        {[&] { t->TrackRewardingVideoWatched(); }, {"ad_reward_watched", {}, false}},
        {[&] { t->TrackConsentPopupDisplay(true); },
         {"game_consentpopup_display", {{"source", std::string("Settings_Page")}}, true}},
        {[&] { t->TrackConsentPopupDisplay(false); },
         {"game_consentpopup_display", {{"source", std::string("Homepage")}}, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.name);
        // Clears the previous row's event, so the size of 1 below means this report logged exactly
        // one event.
        AnalyticsSdk::ResetForTests();
        c.report();
        ASSERT_EQ(AnalyticsSdk::Events().size(), 1u);
        EXPECT_EQ(AnalyticsSdk::Events()[0], c.event) << AnalyticsSdk::Describe(AnalyticsSdk::Events()[0]);
    }
    AnalyticsSdk::ResetForTests();
    // A text without a colon has no second part to send, so no event is logged at all.
    t->TrackProgress("no colon");
    EXPECT_TRUE(AnalyticsSdk::Events().empty());
}

// Dots in the event name become underscores. Values keep a fitting kind: the enum goes as its
// number 3, null as an empty text, true as the text "True", the decimal as a double and the count
// as an integer.
TEST_F(FirebaseAnalyticsTrackerTest, CustomEventsAreRenamedAndTheirValuesSentByKind) {
    auto* t = Make();
    t->TrackCustomEvent("game.start",
                        {{"osVersion", engine::EnumValue{"Linux", 3}},
                         {"buildVersion", "1.2"},
                         {"none", nullptr},
                         {"flag", true},
                         {"price", Decimal(349, 2)},
                         {"count", 7}},
                        false, false);
    t->TrackCustomEvent("sidelark.stop", {{"sidelarkID", 2}, {"status", "Completed"}}, false, false);
    // An empty parameter list is still sent as an event, and the capital letter inside the name is
    // kept.
    t->TrackCustomEvent("secretScene.purchase", {}, false, false);
    auto events = AnalyticsSdk::Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(
        AnalyticsSdk::Describe(events[0]),
        R"(game_start {osVersion: 3, buildVersion: "1.2", none: "", flag: "True", price: 3.49, count: 7})");
    // Entry 4 is the price, counted from 0. Comparing the variant proves that it is held as a
    // double, which the printed text alone does not state.
    EXPECT_EQ(events[0].parameters[4].value, (std::variant<std::string, int64_t, double>(3.49)));
    EXPECT_EQ(AnalyticsSdk::Describe(events[1]), R"(sidelark_stop {sidelarkID: 2, status: "Completed"})");
    EXPECT_EQ(events[2].name, "secretScene_purchase");
}

TEST_F(FirebaseAnalyticsTrackerTest, TheDependencyCheckEndsOnAWorkerAndMakesItReadyOnTheMainThread) {
    // Held before Init so that the check cannot finish on its own; otherwise the "still checking"
    // expectation would be a race.
    AnalyticsSdk::HoldDependencyCheck();
    auto* t = Make();
    t->Init();
    t->TrackRated(5);  // before the check has finished: handed over all the same
    EXPECT_EQ(AnalyticsSdk::Events().size(), 1u);
    // Frames alone must not make the tracker ready while the check is open.
    engine::Engine::StepFrames(3);
    EXPECT_EQ(ready, 0) << "still checking";
    AnalyticsSdk::ReleaseDependencyCheck();
    // The worker has finished after this line, but no frame has run since, so the count is still
    // 0. The single Step below delivers the answer.
    AnalyticsSdk::WaitForDependencyChecks();
    EXPECT_EQ(ready, 0) << "the answer waits for the main thread";
    engine::Engine::Step();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(readyOnMainThread);
    EXPECT_TRUE(t->IsInit());

    // A failed check: logged, never ready, reports still logged.
    engine::Engine::Reset();
    ResetSdks();
    ready = 0;
    // Scripted before Init, which starts the check.
    AnalyticsSdk::ScriptDependencyCheck(AnalyticsSdk::DependencyStatus::UnavailableMissing);
    t = Make();
    t->Init();
    AnalyticsSdk::WaitForDependencyChecks();
    // The successful check needed one frame after the wait; two are given here, so a count of 0 is
    // not just a late answer.
    engine::Engine::StepFrames(2);
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(t->IsInit());
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing")) << log.All();
    t->TrackRewardingVideoWatched();
    EXPECT_EQ(AnalyticsSdk::Events().size(), 1u);
}

// The answer arrives for a tracker that no longer exists; it must neither raise the event nor
// touch the destroyed object.
TEST_F(FirebaseAnalyticsTrackerTest, ATrackerGoneBeforeTheAnswerIsLeftAlone) {
    AnalyticsSdk::HoldDependencyCheck();
    auto* t = Make();
    t->Init();
    // Destroyed while the check is held, which fixes the order: first the tracker goes, then the
    // answer comes. The pointer t must not be used after this.
    engine::Object::DestroyImmediate(t->gameObject());
    AnalyticsSdk::ReleaseDependencyCheck();
    AnalyticsSdk::WaitForDependencyChecks();
    // Gives the main thread the frames in which the answer would be delivered.
    engine::Engine::StepFrames(2);
    EXPECT_EQ(ready, 0);
}

class EngineAnalyticsTrackerTest : public testsupport::TrackingTest {};

TEST_F(EngineAnalyticsTrackerTest, PurchasesAndProgressTextsWithConsentOnly) {
    Player(true, 3);
    auto* t = engine::GameObject::Create("EngineAnalyticsTracker")->AddComponent<EngineAnalyticsTracker>();
    EXPECT_EQ(t->GetTrackerType(), TrackerType::ENGINE_ANALYTICS);
    t->Init();
    EXPECT_TRUE(t->IsInit());
    t->TrackPurchase("app.inapp1", Decimal(99, 2), "EUR", "t", "d");
    t->TrackProgress("Menu:Open:Extra");
    t->TrackProgress("no colon");
    t->TrackProgress(3);  // not one of its reports
    const auto& reports = EngineAnalytics::Reports();
    // Four calls leave two reports: the text without a colon and the numbered progress are
    // skipped. The check stops the test before the entries are indexed.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(EngineAnalytics::Describe(reports[0]), "transaction app.inapp1 0.99 EUR");
    // The transaction goes out without a receipt or signature, although the purchase call was
    // given the extra texts "t" and "d".
    EXPECT_FALSE(reports[0].receipt);
    EXPECT_FALSE(reports[0].signature);
    EXPECT_EQ(EngineAnalytics::Describe(reports[1]), R"(Progress {Cat: "Menu", SubCat: "Open"})");

    // Consent is withdrawn at the service, which the tracker consults at the time of each report.
    // The count below stays at 2, so both the purchase and the progress text are held back.
    GDPRService::Instance()->TrackingConsent = false;
    t->SetConsent(true);  // its own flag is not what counts
    t->TrackPurchase("app.inapp1", Decimal(99, 2), "EUR", "t", "d");
    t->TrackProgress("Menu:Open");
    EXPECT_EQ(EngineAnalytics::Reports().size(), 2u);
}
