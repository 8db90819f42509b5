// The analytics fan-out and the publisher tracker's readiness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "services/tracking/TrackingService.h"
#include "services/tracking/VarnServicesQRXTracker.h"

using namespace engine;

namespace {
// Checks the fan-out with recording trackers that share one journal, then steps the publisher
// tracker through its sign-in. Probe entries carry the parameters as JSON text, and a counter on
// the service's event shows when all trackers have answered. The publisher tracker is run frame by
// frame in simulated time, with a chosen sign-in outcome, to prove that it reports ready once in
// every case, including refusal, silence and missing settings.
struct Probe : Tracker {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Set to false, this keeps the tracker pending after Init until the test answers for it.
    bool answersAtOnce = true;
    void Init() override {
        journal->push_back(label + ".Init");
        if (answersAtOnce) SetAsInitialized();
    }
    // Entries look like "a.game.start+energy" followed by compact JSON; a flag that is off leaves
    // no trace in the text.
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool energy,
                          bool progress) override {
        journal->push_back(label + "." + name + (energy ? "+energy" : "") + (progress ? "+progress" : "") +
                           " " + parameters.dump());
    }
    void TrackConsentPopupDisplay(bool fromSettings) override {
        journal->push_back(label + ".popup " + (fromSettings ? "settings" : "start"));
    }
};

// Needs its own type so that GetTracker can tell it from a plain Probe.
struct FacebookProbe : Probe {
    FacebookProbe() { _trackerType = ::TrackerType::FACEBOOK; }
};
}  // namespace

class Tracking : public testsupport::GameTest {
protected:
    std::vector<std::string> journal;
    TrackingService* service = nullptr;
    int ready = 0;

    // Lists the tracker without starting it; the order of Add calls fixes the order of the
    // expected entries.
    template <class T = Probe>
    T* Add(const std::string& label) {
        auto* t = GameObject::Create(label, service->transform())->AddComponent<T>();
        t->journal = &journal;
        t->label = label;
        service->_trackersList.emplace_back(t);
        return t;
    }
    void SetUp() override {
        GameTest::SetUp();
        service = GameObject::Create("Service")->AddComponent<TrackingService>();
        // Counts how often the service reports ready, and checks that it names itself as the
        // sender.
        service->OnInitializedEvent() += [this](IInitializable* who) {
            EXPECT_EQ(who, service);
            ++ready;
        };
    }
};

TEST_F(Tracking, ReportsGoToEveryLiveTrackerInListOrder) {
    Add("a");
    auto* gone = Add("gone");
    Add<FacebookProbe>("b");
    // The destroyed tracker keeps its place in the list, which is why b is found at index 2
    // further down.
    Object::DestroyImmediate(gone->gameObject());
    service->TrackCustomEvent("game.start", Json{{"k", 1}, {"s", "x"}}, true, false);
    service->TrackConsentPopupDisplay(true);
    EXPECT_EQ(journal, (std::vector<std::string>{R"(a.game.start+energy {"k":1,"s":"x"})",
                                                 R"(b.game.start+energy {"k":1,"s":"x"})", "a.popup settings",
                                                 "b.popup settings"}));
    EXPECT_EQ(service->GetTracker(TrackerType::FACEBOOK), service->_trackersList[2].get());
    EXPECT_EQ(service->GetTracker(TrackerType::VARNOK_QRX), nullptr);
    Add<FacebookProbe>("c");
    EXPECT_EQ(service->GetTracker(TrackerType::FACEBOOK)->gameObject()->name(), "b") << "the first one";
}

TEST_F(Tracking, InstanceIsTheLiveServiceOrANewEmptyOne) {
    EXPECT_EQ(TrackingService::Instance(), service);
    Object::DestroyImmediate(service->gameObject());
    // The old service is destroyed, so this must create a fresh one with no trackers, and
    // reporting to it must do nothing.
    TrackingService* made = TrackingService::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "TrackingService");
    EXPECT_TRUE(made->_trackersList.empty());
    made->TrackCustomEvent("nothing", Json::object(), false, false);
}

TEST_F(Tracking, ManualStartStartsEveryTrackerAndReportsOnceAllAreReady) {
    auto* a = Add("a");
    auto* slow = Add("slow");
    slow->answersAtOnce = false;
    // Already ready before the service starts (the start-up drives the publisher tracker so).
    auto* early = Add("early");
    early->Init();
    // Drops the entry from early's own start, so that the comparison below covers only the
    // service's start.
    journal.clear();

    service->ManualStart();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Init", "slow.Init", "early.Init"}));
    EXPECT_TRUE(a->IsInit());
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(service->IsInit());
    // The last missing answer: a and early were ready already, so this one alone makes the service
    // ready.
    slow->SetAsInitialized();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(service->IsInit());
    slow->SetAsInitialized();
    EXPECT_EQ(ready, 1) << "a tracker reports once";
}

// No tracker is started in a test build, but readiness is still raised once so that waiting code
// isn't held up.
TEST_F(Tracking, ATestBuildStartsNoTrackerButStillReportsReady) {
    settings->testBuild = true;
    Add("a");
    service->ManualStart();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(log.Contains("Ignoring Tracking Service: Test Build detected")) << log.All();
}

class PublisherTracker : public testsupport::GameTest {
protected:
    // Attaches the counter before the caller can run Init, because some cases report ready inside
    // Init. With an empty appId the settings exist but carry no application id, a different case
    // from having no settings at all.
    VarnServicesQRXTracker* Make(bool withSettings = true, std::string appId = "app-guid") {
        auto* t = GameObject::Create("Publisher")->AddComponent<VarnServicesQRXTracker>();
        if (withSettings) {
            t->_settings = std::make_shared<VarnServicesQRXAsset>();
            t->_settings->_appIds._androidKey = std::move(appId);
        }
        t->OnInitializedEvent() += [this, t](IInitializable* who) {
            EXPECT_EQ(who, t);
            ++reports;
        };
        return t;
    }
    int reports = 0;
};

// Ready means that the tracker has finished trying, not that it signed in: a refusal, a timeout
// and missing settings all end with IsInit true and _isLoggedIn false.
TEST_F(PublisherTracker, ReportsReadyExactlyOnceWhateverTheFirstSignInGives) {
    using Outcome = VarnServicesQRXTracker::SignInOutcome;
    struct Case {
        const char* name;
        bool settings;
        std::string appId;
        Outcome outcome;
        double notYet;  // seconds of frames still without an answer
        double by;      // seconds of frames by which it has answered; 0: inside Init
        bool loggedIn;
        const char* line;
    };
    // The silent case brackets the 15-second limit: nothing may be reported after 14.9 seconds,
    // and the report must be there by 15.1. A success or refusal is due within a sixtieth of a
    // second. Rows with by at 0 never reach the sign-in answer and finish inside Init.
    const Case cases[] = {
        {"signed in", true, "app-guid", Outcome::Success, 0, 1.0 / 60, true, "Tracker Initialized"},
        {"refused", true, "app-guid", Outcome::Failure, 0, 1.0 / 60, false, "Tracker Initialized"},
        {"no answer", true, "app-guid", Outcome::NoAnswer, 14.9, 15.1, false, "took more than 15 seconds"},
        {"no settings", false, "", Outcome::Success, 0, 0, false, "no settings has been found"},
        {"no application id", true, "", Outcome::Success, 0, 0, false, "no AppId found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        reports = 0;
        log.Clear();
        auto* t = Make(c.settings, c.appId);
        // Has to be chosen before Init, which begins the sign-in.
        t->_signInOutcome = c.outcome;
        EXPECT_EQ(t->GetTrackerType(), TrackerType::VARNOK_QRX);
        t->Init();
        t->Init();  // the fan-out starts it again on a first run
        // Cases that answer inside Init skip the stepping, as their report is already counted.
        if (c.by > 0) {
            EXPECT_EQ(reports, 0);
            if (c.notYet > 0) Engine::StepSeconds(c.notYet);
            EXPECT_EQ(reports, 0) << "not before its answer";
            // Steps only the remainder, for the silent case 15.1 - 14.9 = 0.2 seconds, which
            // carries it past the limit.
            Engine::StepSeconds(c.by - c.notYet);
        }
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(t->IsInit());
        EXPECT_EQ(t->_isLoggedIn, c.loggedIn);
        EXPECT_TRUE(log.Contains(c.line)) << log.All();
        t->Init();
        // 16 seconds is longer than the time limit, so a timeout still running from an earlier
        // Init would show up here as a second report.
        Engine::StepSeconds(16);
        EXPECT_EQ(reports, 1) << "never a second time";
    }
}

TEST_F(PublisherTracker, IdentityTextsComeFromItsSettings) {
    auto* t = Make();
    using V = VarnServicesQRXAsset;
    t->_settings->gameSKU._androidKey = "sku";
    struct Case {
        V::GameVersion version;
        V::SubVersion sub;
        const char* versionText;
        const char* subText;
    };
    const Case cases[] = {{V::GameVersion::FULL, V::SubVersion::BETA, "Full", "Beta"},
                          {V::GameVersion::DEV, V::SubVersion::SOFT_LAUNCH, "Dev", "SoftLaunch"},
                          {V::GameVersion::FULL, V::SubVersion::WORLD_LAUNCH, "Full", "WorldLaunch"},
                          {V::GameVersion::DEV, V::SubVersion::UAT, "Dev", ""}};
    // The same tracker is asked again after each change, which shows that the texts follow the
    // current settings.
    for (const auto& c : cases) {
        t->_settings->gameVersion = c.version;
        t->_settings->subVersion = c.sub;
        EXPECT_EQ(t->GetGameVersion(), c.versionText);
        EXPECT_EQ(t->GetSubVersion(), c.subText);
        EXPECT_EQ(t->GetGameSku(), "sku");
    }
}
