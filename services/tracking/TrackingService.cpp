#include "services/tracking/TrackingService.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"

engine::Ref<TrackingService> TrackingService::_instance;

namespace {
using InitializedHandler = engine::Delegate<void(IInitializable*)>;
}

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

bool TrackingService::IsInit() const {
    return _trackersInitializedCount == Target();
}

void TrackingService::ManualStart() {
    KorvMono::ManualStart();
    auto settings = ConfigSettings::Settings();
    if (settings && settings->testBuild) {
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Ignoring Tracking Service",
                                                     "Test Build detected"));
        _initializedEvent.Invoke(this);
        return;
    }
    Init();
}

void TrackingService::Init() {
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
        // raises no second event; it is counted here, or the service would never be ready.
        bool alreadyReady = tracker->IsInit();
        tracker->OnInitializedEvent() +=
            InitializedHandler::Bind(this, &TrackingService::OnTrackerInitializedEventHandler);
        tracker->Init();
        if (alreadyReady) OnTrackerInitializedEventHandler(tracker);
    }
}

void TrackingService::OnTrackerInitializedEventHandler(IInitializable* tracker) {
    if (_trackersInitializedCount != Target()) ++_trackersInitializedCount;
    if (tracker)
        tracker->OnInitializedEvent() -=
            InitializedHandler::Bind(this, &TrackingService::OnTrackerInitializedEventHandler);
    if (_trackersInitializedCount == Target()) {
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Tracking Service Initialized"));
        _initializedEvent.Invoke(this);
    }
}

Tracker* TrackingService::GetTracker(TrackerType type) const {
    for (const auto& ref : _trackersList)
        if (Tracker* tracker = ref.get(); tracker && tracker->GetTrackerType() == type) return tracker;
    return nullptr;
}

void TrackingService::TrackCustomEvent(const std::string& eventName,
                                       const TrackingParameters& eventParameters, bool trackCurrentEnergy,
                                       bool trackCurrentProgress) {
    for (const auto& ref : std::vector(_trackersList))
        if (Tracker* tracker = ref.get())
            tracker->TrackCustomEvent(eventName, eventParameters, trackCurrentEnergy, trackCurrentProgress);
}

void TrackingService::TrackConsentPopupDisplay(bool fromSettingsMenu) {
    for (const auto& ref : std::vector(_trackersList))
        if (Tracker* tracker = ref.get()) tracker->TrackConsentPopupDisplay(fromSettingsMenu);
}

// Every story report goes to each tracker of the list, in list order.
template <class Call>
static void ForEachTracker(const std::vector<engine::Ref<Tracker>>& list, Call call) {
    for (const auto& ref : std::vector(list))
        if (Tracker* tracker = ref.get()) call(*tracker);
}

void TrackingService::TrackProgress(int story, int season, int chapter, int scene, int phrase,
                                    EnergySpentType energy) {
    ForEachTracker(_trackersList,
                   [&](Tracker& t) { t.TrackProgress(story, season, chapter, scene, phrase, energy); });
}

void TrackingService::TrackProgress(int levelID) {
    ForEachTracker(_trackersList, [&](Tracker& t) { t.TrackProgress(levelID); });
}

void TrackingService::TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice) {
    ForEachTracker(_trackersList,
                   [&](Tracker& t) { t.TrackProgressChoice(season, chapter, scene, phrase, choice); });
}

void TrackingService::TrackSecretSceneOpen(int season, int chapter, int scene, int phrase) {
    ForEachTracker(_trackersList,
                   [&](Tracker& t) { t.TrackSecretSceneOpen(season, chapter, scene, phrase); });
}

void TrackingService::TrackTutorialCompleted() {
    ForEachTracker(_trackersList, [](Tracker& t) { t.TrackTutorialCompleted(); });
}

void TrackingService::TrackPurchase(const std::string& productId, double amount, const std::string& currency,
                                    const std::string& transactionId, const std::string& description) {
    ForEachTracker(_trackersList, [&](Tracker& t) {
        t.TrackPurchase(productId, amount, currency, transactionId, description);
    });
}

void TrackingService::TrackRated(float stars) {
    ForEachTracker(_trackersList, [stars](Tracker& t) { t.TrackRated(stars); });
}
