#pragma once
// The app-events tracker on the social SDK (the same SDK links accounts). It reports only with
// the player's tracking consent and an initialised SDK, whatever its own readiness; it marks
// the application active after its own successful SDK start and on every resume.
#include <optional>
#include <string>

#include "platform/social/SocialLoginSdk.h"
#include "services/tracking/Tracker.h"

class FacebookTracker : public Tracker {
public:
    // The access token of the last log-in through this tracker; memory only, never logged.
    std::optional<std::string> _accessToken;

    FacebookTracker() { _trackerType = ::TrackerType::FACEBOOK; }

    std::optional<std::string> ClientToken() const override { return _accessToken; }
    void Init() override;
    void Login() override;
    void Logout() override;
    void TrackFirstPurchase(const std::string& productID, const engine::Decimal& amount,
                            const std::string& currency, const std::string& transactionID,
                            const std::string& description) override;
    void TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                       const std::string& currency, const std::string& transactionID,
                       const std::string& description) override;
    void TrackPurchaseIntended(const engine::Decimal& amount, const std::string& currency) override;
    void TrackTutorialCompleted() override;
    void TrackProgress(int story, int season, int chapter, int scene, int phrase,
                       EnergySpentType energySpentType) override;
    void TrackProgress(int levelID) override;
    void TrackRated(float stars) override;
    void TrackRewardingVideoWatched() override;
    using Tracker::TrackProgress;

    void OnApplicationPause(bool paused) override;

private:
    void OnInitCompletedEventHandler();
    void AuthCallback(const platform::SocialLoginSdk::LogInResult& result);
    bool MaySend() const;
    void VerboseLog(const std::string& label, const std::string& value) const;
};
