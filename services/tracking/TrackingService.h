#pragma once
// The analytics fan-out: every report goes to each tracker of its list, in list order. It is
// started only by the framework's after-initialization list (ManualStart). The home scene
// keeps it, with its trackers, across scene loads, so the story scene reports to the same
// trackers and sessions.
//
// A tracker that throws while reporting is logged at the fan-out and skipped: the others still
// get the report and the caller (a purchase being granted, a story step) never sees it.
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "framework/GDPRService.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"
#include "services/tracking/Tracker.h"

class TrackingService : public KorvMono, public IInitializable {
public:
    using AdPurpose = TrackingAdPurpose;
    using AdFormat = TrackingAdFormat;

    static engine::Ref<TrackingService> _instance;

    // Editor list; empty entries are skipped.
    std::vector<engine::Ref<Tracker>> _trackersList;
    int _trackersInitializedCount = 0;

    // The service in use; with none alive, a new "TrackingService" object without trackers.
    static TrackingService* Instance();

    bool IsInit() const override;
    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }
    // Starts every tracker and raises OnInitializedEvent once all have reported ready.
    void Init() override;
    void ManualStart() override;
    void SetConsent(bool consent);

    // The first tracker of the list of that type; null when none.
    Tracker* GetTracker(TrackerType type) const;

    void TrackCustomEvent(const std::string& eventName, const TrackingParameters& eventParameters,
                          bool trackCurrentEnergy, bool trackCurrentProgress);
    void TrackAd(AdPurpose purpose, AdFormat format, const std::string& sender, bool adAvailable);
    // `watchTime` in whole seconds.
    void TrackAdFinished(AdPurpose purpose, AdFormat format, const std::string& sender, bool isLoaded,
                         int watchTime, int rewardValue);
    // Called by TrackPurchase only, before the first purchase of the installation.
    void TrackFirstPurchase(const std::string& productID, const engine::Decimal& amount,
                            const std::string& currency, const std::string& transactionID,
                            const std::string& description);
    void TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                       const std::string& currency, const std::string& transactionID,
                       const std::string& description);
    void TrackTutorialCompleted();
    void TrackProgress(const std::string& eventName);
    void TrackProgress(int story, int season, int chapter, int scene, int phrase,
                       EnergySpentType energySpentType);
    void TrackProgress(int levelID);
    void TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice);
    void TrackSecretSceneOpen(int season, int chapter, int scene, int phrase);
    void TrackRated(float stars);
    void TrackRewardingVideoWatched();
    void TrackConsentPopupDisplay(bool fromSettingsMenu);

    void Awake() override;
    void Start() override;

private:
    void OnTrackerInitializedEventHandler(IInitializable* tracker);
    bool Counted(const IInitializable* tracker) const;
    void OnNewGDPRSettingsEventHandler(bool trackingConsent, bool marketingConsent);
    // Follows the consent service in use; a kept service meets a new one in each home scene.
    void SubscribeToConsent();
    int Target() const { return static_cast<int>(_trackersList.size()); }
    // Calls `call` on every live tracker in list order; a throw is logged with `operation`.
    template <class Call>
    void FanOut(const char* operation, Call call);

    engine::Event<IInitializable*> _initializedEvent;
    engine::Ref<GDPRService> _consentSource;
    bool _started = false;
    std::vector<engine::Ref<Tracker>> _countedTrackers;  // those whose readiness is counted
};
