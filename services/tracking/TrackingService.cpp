/*
 * Starts the analytics trackers, counts their readiness and hands them the game's reports and
 * consent changes. Awake makes the object the current service, and Start ties it to the consent
 * service. ManualStart leads to Init, which subscribes to the trackers not yet counted and starts
 * them. Their ready events arrive in OnTrackerInitializedEventHandler, and the service raises its
 * own event when the count reaches the list size. Reports go through FanOut, which isolates one
 * tracker's failure from the next.
 */
#include "services/tracking/TrackingService.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

engine::Ref<TrackingService> TrackingService::_instance;

namespace {
using InitializedHandler = engine::Delegate<void(IInitializable*)>;
using ConsentHandler = engine::Delegate<void(bool, bool)>;
}  // namespace

// A service created here has an empty list, so IsInit is true from the start (0 == 0) and reports
// reach no tracker until some are added.
TrackingService* TrackingService::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create("TrackingService");
    go->AddComponent<TrackingService>();  // Awake makes it the service
    return _instance.get();
}

void TrackingService::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void TrackingService::Start() {
    KorvMono::Start();
    // Until this is set, ManualStart leaves the consent subscription to Start.
    _started = true;
    SubscribeToConsent();
}

void TrackingService::SubscribeToConsent() {
    GDPRService* consent = GDPRService::Instance();
    // With the source unchanged the handler is already attached; adding it again would apply a
    // consent change twice.
    if (_consentSource.get() == consent) return;
    // The old service may be gone by now, in which case the reference gives null and there is
    // nothing to detach from. Removal relies on a newly bound delegate being equal to the one
    // added earlier.
    if (GDPRService* previous = _consentSource.get())
        previous->OnNewGDPRSettingsEvent -=
            ConsentHandler::Bind(this, &TrackingService::OnNewGDPRSettingsEventHandler);
    _consentSource = consent;
    consent->OnNewGDPRSettingsEvent +=
        ConsentHandler::Bind(this, &TrackingService::OnNewGDPRSettingsEventHandler);
}

void TrackingService::OnNewGDPRSettingsEventHandler(bool trackingConsent, bool) {
    // Just the tracking half of the settings matters to the trackers; the marketing half is
    // ignored.
    SetConsent(trackingConsent);
}

bool TrackingService::IsInit() const {
    return _trackersInitializedCount == Target();
}

void TrackingService::ManualStart() {
    KorvMono::ManualStart();
    // A home scene built again brings its own consent service to this kept one.
    if (_started) SubscribeToConsent();
    auto settings = ConfigSettings::Settings();
    if (settings && settings->testBuild) {
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Ignoring Tracking Service",
                                                     "Test Build detected"));
        // Listeners waiting for the service must go on in a test build too, so the event is raised
        // although no tracker was started.
        _initializedEvent.Invoke(this);
        return;
    }
    Init();
}

void TrackingService::Init() {
    // A service that is already ready raises its event again without restarting the trackers, so
    // listeners added since the last time get their signal. An empty list ends here as well.
    if (_trackersInitializedCount == Target()) {
        _initializedEvent.Invoke(this);
        return;
    }
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Init Tracking Service"));
    for (size_t i = 0; i < _trackersList.size(); ++i) {
        Tracker* tracker = _trackersList[i].get();
        if (!tracker) continue;
        // A tracker made ready earlier (the start-up drives the publisher tracker on a first run)
        // raises no second event; it is counted here, or the service would never be ready. A
        // start again (the home scene built anew) counts none twice: each tracker counts once,
        // when it reported, and one still pending keeps a single subscription.
        const bool counted = Counted(tracker);
        // Read before Init runs, because Init itself may make the tracker ready. Such a tracker
        // raises its event and is counted by the handler.
        bool alreadyReady = tracker->IsInit();
        tracker->OnInitializedEvent() -=
            InitializedHandler::Bind(this, &TrackingService::OnTrackerInitializedEventHandler);
        if (!counted)
            tracker->OnInitializedEvent() +=
                InitializedHandler::Bind(this, &TrackingService::OnTrackerInitializedEventHandler);
        try {
            tracker->Init();
        } catch (const NotSupportedException& e) {
            engine::Debug::Log(std::string("TrackingService::Init NOT SUPPORTED EXCEPTION : ") + e.what());
            // Leaves the loop, so this pass does not start the trackers further down the list.
            break;
        }
        // Example with two trackers, the first ready beforehand: its Init raises no event, so this
        // call moves the count from 0 to 1. The second reports later through its event, the count
        // reaches 2, and the service is ready.
        if (alreadyReady && !Counted(tracker)) OnTrackerInitializedEventHandler(tracker);
    }
}

// Compares addresses of the IInitializable part, hence the cast: with several base classes that
// part may lie at another address than the Tracker itself. Entries whose tracker is gone are
// passed over.
bool TrackingService::Counted(const IInitializable* tracker) const {
    for (const auto& ref : _countedTrackers)
        if (const Tracker* t = ref.get(); t && static_cast<const IInitializable*>(t) == tracker) return true;
    return false;
}

// Reached from a tracker's event or directly from Init. Dropping the subscription and checking the
// counted list together keep a tracker from being counted twice, whichever way comes first.
void TrackingService::OnTrackerInitializedEventHandler(IInitializable* tracker) {
    if (tracker)
        tracker->OnInitializedEvent() -=
            InitializedHandler::Bind(this, &TrackingService::OnTrackerInitializedEventHandler);
    if (tracker && Counted(tracker)) return;
    if (auto* t = dynamic_cast<Tracker*>(tracker)) _countedTrackers.emplace_back(t);
    // The count stops at the target because IsInit tests for equality: one step past it would make
    // a ready service look unready.
    if (_trackersInitializedCount != Target()) ++_trackersInitializedCount;
    if (_trackersInitializedCount == Target()) {
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Tracking Service Initialized"));
        _initializedEvent.Invoke(this);
    }
}

// A tracker has the type NOT_DEFINED until it sets its own, which VarnServicesQRXTracker does in
// Awake; a search before that does not find it by its real type.
Tracker* TrackingService::GetTracker(TrackerType type) const {
    for (const auto& ref : _trackersList)
        if (Tracker* tracker = ref.get(); tracker && tracker->GetTrackerType() == type) return tracker;
    return nullptr;
}

// The calls run before this returns, so the lambdas may capture the caller's arguments by
// reference. A call that kept them for later would need copies.
template <class Call>
void TrackingService::FanOut(const char* operation, Call call) {
    // By index, the size read on every pass: a tracker may change the list while it reports.
    for (size_t i = 0; i < _trackersList.size(); ++i) {
        Tracker* tracker = _trackersList[i].get();
        if (!tracker) continue;
        try {
            call(*tracker);
        } catch (const std::exception& e) {
            engine::Debug::LogError(ConsoleLog::LogFormat(
                ConsoleLog::TypeName(*this), ConsoleLog::TypeName(*tracker) + "." + operation + " failed",
                e.what()));
        } catch (...) {
            // A throw outside std::exception carries no text that can be read, so the line names
            // just the tracker and the operation.
            engine::Debug::LogError(ConsoleLog::LogFormat(
                ConsoleLog::TypeName(*this), ConsoleLog::TypeName(*tracker) + "." + operation + " failed"));
        }
    }
}

void TrackingService::SetConsent(bool consent) {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Tracking optIn (consent) changed", consent));
    FanOut("SetConsent", [consent](Tracker& t) { t.SetConsent(consent); });
}

// The trackers share the raiser's map by const reference. One that adds default parameters must
// work on its own copy, or the next tracker would see the added keys.
void TrackingService::TrackCustomEvent(const std::string& eventName,
                                       const TrackingParameters& eventParameters, bool trackCurrentEnergy,
                                       bool trackCurrentProgress) {
    FanOut("TrackCustomEvent", [&](Tracker& t) {
        t.TrackCustomEvent(eventName, eventParameters, trackCurrentEnergy, trackCurrentProgress);
    });
}

void TrackingService::TrackAd(AdPurpose purpose, AdFormat format, const std::string& sender,
                              bool adAvailable) {
    FanOut("TrackAd", [&](Tracker& t) { t.TrackAd(purpose, format, sender, adAvailable); });
}

void TrackingService::TrackAdFinished(AdPurpose purpose, AdFormat format, const std::string& sender,
                                      bool isLoaded, int watchTime, int rewardValue) {
    FanOut("TrackAdFinished",
           [&](Tracker& t) { t.TrackAdFinished(purpose, format, sender, isLoaded, watchTime, rewardValue); });
}

void TrackingService::TrackFirstPurchase(const std::string& productID, const engine::Decimal& amount,
                                         const std::string& currency, const std::string& transactionID,
                                         const std::string& description) {
    FanOut("TrackFirstPurchase", [&](Tracker& t) {
        t.TrackFirstPurchase(productID, amount, currency, transactionID, description);
    });
}

void TrackingService::TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                                    const std::string& currency, const std::string& transactionID,
                                    const std::string& description) {
    // The key goes first: the first purchase of an installation is reported once, even when
    // a report of it fails.
    if (!MyPlayerPrefs::HasKey(KorvPlayerPrefs::IAP_FIRST_PURCHASE)) {
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::IAP_FIRST_PURCHASE, 1);
        // The first purchase therefore gives a tracker two calls, TrackFirstPurchase and then
        // TrackPurchase; later purchases give one. The call goes to the service in use, which may
        // be another object than this one.
        Instance()->TrackFirstPurchase(productID, amount, currency, transactionID, description);
    }
    FanOut("TrackPurchase",
           [&](Tracker& t) { t.TrackPurchase(productID, amount, currency, transactionID, description); });
}

void TrackingService::TrackTutorialCompleted() {
    FanOut("TrackTutorialCompleted", [](Tracker& t) { t.TrackTutorialCompleted(); });
}

// The three overloads log failures under the same name, "TrackProgress", so an error line alone
// does not tell which form was called.
void TrackingService::TrackProgress(const std::string& eventName) {
    FanOut("TrackProgress", [&](Tracker& t) { t.TrackProgress(eventName); });
}

void TrackingService::TrackProgress(int story, int season, int chapter, int scene, int phrase,
                                    EnergySpentType energySpentType) {
    FanOut("TrackProgress",
           [&](Tracker& t) { t.TrackProgress(story, season, chapter, scene, phrase, energySpentType); });
}

void TrackingService::TrackProgress(int levelID) {
    FanOut("TrackProgress", [&](Tracker& t) { t.TrackProgress(levelID); });
}

void TrackingService::TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice) {
    FanOut("TrackProgressChoice",
           [&](Tracker& t) { t.TrackProgressChoice(season, chapter, scene, phrase, choice); });
}

void TrackingService::TrackSecretSceneOpen(int season, int chapter, int scene, int phrase) {
    FanOut("TrackSecretSceneOpen",
           [&](Tracker& t) { t.TrackSecretSceneOpen(season, chapter, scene, phrase); });
}

void TrackingService::TrackRated(float stars) {
    FanOut("TrackRated", [stars](Tracker& t) { t.TrackRated(stars); });
}

void TrackingService::TrackRewardingVideoWatched() {
    FanOut("TrackRewardingVideoWatched", [](Tracker& t) { t.TrackRewardingVideoWatched(); });
}

void TrackingService::TrackConsentPopupDisplay(bool fromSettingsMenu) {
    FanOut("TrackConsentPopupDisplay",
           [fromSettingsMenu](Tracker& t) { t.TrackConsentPopupDisplay(fromSettingsMenu); });
}
