#pragma once
// The analytics fan-out: every report goes to each tracker of its list, in list order. It is
// started only by the framework's after-initialization list (ManualStart).
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"
#include "services/tracking/Tracker.h"

class TrackingService : public KorvMono, public IInitializable {
public:
    static engine::Ref<TrackingService> _instance;

    // Editor list; empty entries are skipped.
    std::vector<engine::Ref<Tracker>> _trackersList;
    int _trackersInitializedCount = 0;

    // The service of the scene; with none alive, a new "TrackingService" object without trackers.
    static TrackingService* Instance();

    bool IsInit() const override;
    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }
    // Starts every tracker and raises OnInitializedEvent once all have reported ready.
    void Init() override;
    void ManualStart() override;

    // The first tracker of the list of that type; null when none.
    Tracker* GetTracker(TrackerType type) const;

    void TrackCustomEvent(const std::string& eventName, const TrackingParameters& eventParameters,
                          bool trackCurrentEnergy, bool trackCurrentProgress);
    void TrackConsentPopupDisplay(bool fromSettingsMenu);
    void TrackProgress(int story, int season, int chapter, int scene, int phrase, EnergySpentType energy);
    void TrackProgress(int levelID);
    void TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice);
    void TrackSecretSceneOpen(int season, int chapter, int scene, int phrase);
    void TrackTutorialCompleted();
    void TrackPurchase(const std::string& productId, double amount, const std::string& currency,
                       const std::string& transactionId, const std::string& description);
    void TrackRated(float stars);

    void Awake() override;

private:
    void OnTrackerInitializedEventHandler(IInitializable* tracker);
    int Target() const { return static_cast<int>(_trackersList.size()); }

    engine::Event<IInitializable*> _initializedEvent;
};
