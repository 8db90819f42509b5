// The analytics fan-out: order, empty entries, readiness, the first-purchase pair, consent and
// a tracker that throws; then the publisher tracker's readiness.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GameTest.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "services/tracking/TrackingService.h"
#include "services/tracking/VarnServicesQRXTracker.h"

using namespace engine;

namespace {
// Drives TrackingService with recording trackers and checks what reaches them, in which order, and
// when the service calls itself ready. Every Probe writes its calls into one journal owned by the
// fixture, so a single comparison covers both the calls and their order across trackers. The
// fixture's Add puts probes into the service's list, and a counter on the service's event records
// readiness. Flags on a probe make it answer late, refuse to start or throw. The last fixture
// checks the texts the publisher tracker reads from its settings.
struct Probe : Tracker {
    // Points at the fixture's vector and must be set before any call, because Note and Init use it
    // without a check.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // When false, Init leaves the tracker pending until the test calls SetAsInitialized itself.
    bool answersAtOnce = true;
    bool notSupported = false;
    bool throws = false;

    // The entry is written before the throw, so the journal shows that a failing tracker was still
    // called.
    void Note(const std::string& what) {
        journal->push_back(label + "." + what);
        if (throws) throw std::runtime_error("back end gone");
    }
    // Doesn't go through Note, so the throws flag leaves the start alone. With notSupported the
    // exception leaves before SetAsInitialized, and the tracker never becomes ready.
    void Init() override {
        journal->push_back(label + ".Init");
        if (notSupported) throw NotSupportedException("no back end on this device");
        if (answersAtOnce) SetAsInitialized();
    }
    void SetConsent(bool consent) override { Note(std::string("SetConsent ") + (consent ? "on" : "off")); }
    // The flags become suffixes: "game.start" with energy but no progress is noted as
    // "game.start+E" followed by the parameters.
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool energy,
                          bool progress) override {
        Note(name + (energy ? "+E" : "") + (progress ? "+P" : "") + " " + parameters.Describe());
    }
    void TrackAd(TrackingAdPurpose purpose, TrackingAdFormat format, const std::string& sender,
                 bool) override {
        Note("Ad " + AdsType(purpose, format) + " " + sender);
    }
    // Looks the stored key up at the moment of the call, which shows whether the service saves it
    // before or after telling the trackers.
    void TrackFirstPurchase(const std::string& id, const Decimal& amount, const std::string& currency,
                            const std::string&, const std::string&) override {
        Note("FirstPurchase " + id + " " + amount.ToString() + " " + currency +
             (MyPlayerPrefs::HasKey(KorvPlayerPrefs::IAP_FIRST_PURCHASE) ? " (key stored)" : " (no key)"));
    }
    void TrackPurchase(const std::string& id, const Decimal& amount, const std::string& currency,
                       const std::string&, const std::string&) override {
        Note("Purchase " + id + " " + amount.ToString() + " " + currency);
    }
    // The five numbers are joined without separators, so 0, 1, 2, 3, 4 reads "01234"; keep test
    // values to one digit or entries become ambiguous.
    void TrackProgress(int story, int season, int chapter, int scene, int phrase,
                       EnergySpentType energy) override {
        Note("Step " + std::to_string(story) + std::to_string(season) + std::to_string(chapter) +
             std::to_string(scene) + std::to_string(phrase) + " " + Name(energy));
    }
    void TrackProgress(const std::string& text) override { Note("Progress " + text); }
    using Tracker::TrackProgress;
    void TrackRewardingVideoWatched() override { Note("Video"); }
    void TrackConsentPopupDisplay(bool fromSettings) override {
        Note(std::string("Popup ") + (fromSettings ? "settings" : "home"));
    }
};

// Gives the probe a type that GetTracker can look up.
struct FacebookProbe : Probe {
    FacebookProbe() { _trackerType = ::TrackerType::FACEBOOK; }
};
}  // namespace

class TrackingServiceTest : public testsupport::GameTest {
protected:
    std::vector<std::string> journal;
    TrackingService* service = nullptr;
    int ready = 0;

    // Appends straight to the service's list without starting the tracker, so the order of Add
    // calls is the order in which reports are expected. Journal and label are set before the
    // tracker is listed, since its first call already needs both.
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
        // Subscribed before any test starts the service, so a report made inside Init is counted
        // too.
        service->OnInitializedEvent() += [this](IInitializable* who) {
            EXPECT_EQ(who, service);
            ++ready;
        };
    }
};

TEST_F(TrackingServiceTest, EveryReportGoesToEachLiveTrackerInListOrder) {
    Add("a");
    service->_trackersList.emplace_back(nullptr);  // an empty editor entry
    auto* gone = Add("gone");
    Add<FacebookProbe>("b");
    // Destroyed after being listed: its entry stays in the list but must receive nothing.
    Object::DestroyImmediate(gone->gameObject());
    struct Case {
        const char* name;
        std::function<void()> report;
        std::string seen;  // as each tracker notes it
    };
    // Each row calls one report method of the service; seen leaves out the label, which the
    // comparison adds once for "a" and once for "b".
    const Case cases[] = {
        {"custom event",
         [&] {
             service->TrackCustomEvent("game.start", {{"k", 1}, {"s", "x"}}, true, false);
         },
         R"(game.start+E {k: 1, s: "x"})"},
        {"ad",
         [&] {
             service->TrackAd(TrackingService::AdPurpose::Rewarded, TrackingService::AdFormat::Video,
                              "Minigame", true);
         },
         "Ad Rewarded_Video Minigame"},
        {"story step", [&] { service->TrackProgress(0, 1, 2, 3, 4, EnergySpentType::IAP); },
         "Step 01234 IAP"},
        {"progress text", [&] { service->TrackProgress("Cat:Sub"); }, "Progress Cat:Sub"},
        {"video", [&] { service->TrackRewardingVideoWatched(); }, "Video"},
        {"popup", [&] { service->TrackConsentPopupDisplay(true); }, "Popup settings"},
        {"consent", [&] { service->SetConsent(false); }, "SetConsent off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        c.report();
        // Comparing the whole journal also proves that the empty entry and the destroyed tracker
        // added no line.
        EXPECT_EQ(journal, (std::vector<std::string>{"a." + c.seen, "b." + c.seen}));
    }
    // The list holds a, the empty entry, gone and b, so b sits at index 3; dead entries are not
    // removed.
    EXPECT_EQ(service->GetTracker(TrackerType::FACEBOOK), service->_trackersList[3].get());
    // A type that no listed tracker has gives null, so callers have to check.
    EXPECT_EQ(service->GetTracker(TrackerType::VARNOK_QRX), nullptr);
    Add<FacebookProbe>("c");
    EXPECT_EQ(service->GetTracker(TrackerType::FACEBOOK)->gameObject()->name(), "b") << "the first one";
}

TEST_F(TrackingServiceTest, InstanceIsTheLiveServiceOrANewEmptyOne) {
    EXPECT_EQ(TrackingService::Instance(), service);
    // With the live service gone, Instance has to build a new object instead of returning the
    // destroyed one.
    Object::DestroyImmediate(service->gameObject());
    TrackingService* made = TrackingService::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "TrackingService");
    EXPECT_TRUE(made->_trackersList.empty());
    // Reporting to an empty list has to be harmless, because callers may get a service nobody has
    // filled.
    made->TrackCustomEvent("nothing", {}, false, false);
}

TEST_F(TrackingServiceTest, ReadinessCountsEachTrackerOnce) {
    // An empty list is ready at once, and a second Init says so again.
    service->Init();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(service->IsInit());
    service->Init();
    EXPECT_EQ(ready, 2);

    // Three trackers in different states: a answers inside Init, slow waits for the test, and
    // early has answered beforehand.
    auto* a = Add("a");
    auto* slow = Add("slow");
    slow->answersAtOnce = false;
    // Already ready before the service starts (the start-up drives the publisher tracker so):
    // counted, or the service would never be ready on a first run.
    auto* early = Add("early");
    early->Init();
    journal.clear();
    ready = 0;
    // The count must start at zero here: a and early make 2 of 3 after the start, and slow brings
    // it to 3.
    service->_trackersInitializedCount = 0;

    service->ManualStart();
    // early is started again although it is already ready, so a tracker's Init must bear a second
    // call.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Init", "slow.Init", "early.Init"}));
    EXPECT_TRUE(a->IsInit());
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(service->IsInit());
    slow->SetAsInitialized();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(service->IsInit());
    // A repeated answer must not raise the service's event again.
    slow->SetAsInitialized();
    EXPECT_EQ(ready, 1) << "a tracker reports once";
}

// Trackers that are ready and trackers still pending both get Init again on a second start. a
// answers twice but counts once, leaving 1 of 2; the single answer from slow then makes 2 of 2 and
// raises the event once, so the second start must not count slow's answer double.
TEST_F(TrackingServiceTest, AStartAgainWhileATrackerIsPendingCountsNoTrackerTwice) {
    Add("a");
    auto* slow = Add("slow");
    slow->answersAtOnce = false;
    service->ManualStart();
    service->ManualStart();  // the home scene built again, its framework started again
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Init", "slow.Init", "a.Init", "slow.Init"}));
    EXPECT_EQ(service->_trackersInitializedCount, 1);
    EXPECT_FALSE(service->IsInit()) << "slow never reported";
    EXPECT_EQ(ready, 0);
    slow->SetAsInitialized();
    EXPECT_EQ(service->_trackersInitializedCount, 2);
    EXPECT_TRUE(service->IsInit());
    EXPECT_EQ(ready, 1) << "once, though slow's Init ran twice";
}

// The empty journal proves that Init was skipped, yet readiness is still reported, so code waiting
// for the service can go on. Only the start is held back: the video report afterwards reaches the
// tracker.
TEST_F(TrackingServiceTest, ATestBuildStartsNoTrackerButStillReportsReady) {
    settings->testBuild = true;
    Add("a");
    service->ManualStart();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(log.Contains("Ignoring Tracking Service: Test Build detected")) << log.All();
    service->TrackRewardingVideoWatched();
    EXPECT_EQ(journal, std::vector<std::string>{"a.Video"}) << "reports still go through";
}

// The exception ends the start loop at the second tracker and is caught inside the service. later
// is never started, so the service stays not ready although a has answered. Reports don't depend
// on readiness and reach all three, the unsupported one included.
TEST_F(TrackingServiceTest, ANotSupportedTrackerStopsTheStartButNotTheReports) {
    Add("a");
    Add("unsupported")->notSupported = true;
    auto* later = Add("later");
    service->ManualStart();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Init", "unsupported.Init"}));
    EXPECT_TRUE(log.Contains("TrackingService::Init NOT SUPPORTED EXCEPTION : no back end on this device"))
        << log.All();
    EXPECT_FALSE(later->IsInit());
    EXPECT_FALSE(service->IsInit());
    EXPECT_EQ(ready, 0);
    journal.clear();
    service->TrackRewardingVideoWatched();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Video", "unsupported.Video", "later.Video"}));
}

TEST_F(TrackingServiceTest, TheFirstPurchaseOfAnInstallationIsReportedOnceBeforeItsPurchase) {
    Add("a");
    Add("b");
    // Decimal(349, 2) is 349 with two decimal places, hence 3.49 in the entries.
    service->TrackPurchase("app.inapp1", Decimal(349, 2), "EUR", "t1", "energy");
    // Two full passes over the list: every tracker hears of the first purchase before any hears of
    // the purchase itself. "(key stored)" on the very first entry shows that the preference is
    // written before the first tracker is called.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "a.FirstPurchase app.inapp1 3.49 EUR (key stored)",
                           "b.FirstPurchase app.inapp1 3.49 EUR (key stored)",
                           "a.Purchase app.inapp1 3.49 EUR",
                           "b.Purchase app.inapp1 3.49 EUR",
                       }));
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::IAP_FIRST_PURCHASE, 0), 1);
    journal.clear();
    // The stored key now holds back the first-purchase pass, leaving one entry per tracker.
    service->TrackPurchase("app.inapp2", Decimal(199, 2), "EUR", "t2", "energy");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Purchase app.inapp2 1.99 EUR", "b.Purchase app.inapp2 1.99 EUR"}));
}

TEST_F(TrackingServiceTest, AThrowingTrackerIsLoggedAndSkippedAndTheCallerNeverSeesIt) {
    Add("a")->throws = true;
    Add("b");
    // Marks the first purchase as done, so TrackPurchase makes one call per tracker and the
    // failure line is expected exactly once.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::IAP_FIRST_PURCHASE, 1);
    EXPECT_NO_THROW(service->TrackPurchase("app.inapp1", Decimal(99, 2), "EUR", "t", "d"));
    EXPECT_NO_THROW(service->SetConsent(true));
    // b follows a in both reports, so an exception in one tracker doesn't end the loop.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Purchase app.inapp1 0.99 EUR", "b.Purchase app.inapp1 0.99 EUR",
                                        "a.SetConsent on", "b.SetConsent on"}));
    // The line carries the type name Probe and the method, not the label. Both trackers share that
    // type, so a count of one means that only a failed.
    EXPECT_EQ(log.Count("Probe.TrackPurchase failed: back end gone"), 1u) << log.All();
    EXPECT_EQ(log.Count("Probe.SetConsent failed: back end gone"), 1u) << log.All();
}

TEST_F(TrackingServiceTest, ANewConsentAnswerReachesEveryTracker) {
    Add("a");
    Add("b");
    Engine::Step();  // the first frame subscribes to the consent service
    // The answer is set before ValidateSettings runs, and each tracker must then get it exactly
    // once, as off.
    GDPRService::Instance()->TrackingConsent = false;
    GDPRService::Instance()->ValidateSettings();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.SetConsent off", "b.SetConsent off"}));
    EXPECT_TRUE(log.Contains("Tracking optIn (consent) changed: False")) << log.All();
}

class PublisherTracker : public testsupport::GameTest {
protected:
    // Builds a publisher tracker that has not been started. The application id goes into the
    // Android key; withSettings false leaves the tracker without the settings made here.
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

// One tracker serves all rows while its settings change underneath, so the texts must be read from
// the settings on each call and not kept from an earlier one. UAT has no text of its own and gives
// an empty string.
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
    for (const auto& c : cases) {
        t->_settings->gameVersion = c.version;
        t->_settings->subVersion = c.sub;
        EXPECT_EQ(t->GetGameVersion(), c.versionText);
        EXPECT_EQ(t->GetSubVersion(), c.subText);
        EXPECT_EQ(t->GetGameSku(), "sku");
    }
}
