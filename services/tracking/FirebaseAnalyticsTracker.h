#pragma once
// The product-analytics tracker: every report, custom events included (their names with "."
// made "_"), logged at once with no guard at all, neither consent nor readiness. Its SDK's
// dependency check ends on the SDK's worker thread and is handed to the main thread before it
// makes the tracker ready; a failed check leaves it never ready.
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsSdk.h"
#include "services/tracking/Tracker.h"

class FirebaseAnalyticsTracker : public Tracker {
public:
    using Parameter = platform::AnalyticsSdk::Parameter;

    void Init() override;
    void TrackCustomEvent(const std::string& eventName, const TrackingParameters& eventParameters,
                          bool trackCurrentEnergy, bool trackCurrentProgress) override;
    void TrackAd(TrackingAdPurpose purpose, TrackingAdFormat format, const std::string& sender,
                 bool adAvailable) override;
    void TrackAdFinished(TrackingAdPurpose purpose, TrackingAdFormat format, const std::string& sender,
                         bool isLoaded, int watchTime, int rewardValue) override;
    void TrackFirstPurchase(const std::string& productID, const engine::Decimal& amount,
                            const std::string& currency, const std::string& transactionID,
                            const std::string& description) override;
    void TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                       const std::string& currency, const std::string& transactionID,
                       const std::string& description) override;
    void TrackPurchaseIntended(const engine::Decimal& amount, const std::string& currency) override;
    void TrackTutorialCompleted() override;
    void TrackProgress(const std::string& eventName) override;
    void TrackProgress(int story, int season, int chapter, int scene, int phrase,
                       EnergySpentType energySpentType) override;
    void TrackProgress(int levelID) override;
    void TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice) override;
    void TrackSecretSceneOpen(int season, int chapter, int scene, int phrase) override;
    void TrackRated(float stars) override;
    void TrackRewardingVideoWatched() override;
    void TrackConsentPopupDisplay(bool fromSettingsMenu) override;

    // One parameter per entry, in order: null as empty text, integers and enumeration values
    // as integers, decimals as doubles (3.49 stays 3.49), anything else as its text form.
    static std::vector<Parameter> ToParameters(TrackingParameters parameters);

private:
    // On the main thread.
    void OnDependencyCheck(platform::AnalyticsSdk::DependencyStatus status);
};
