#pragma once
// The interstitial linker of the ad-mediation SDK. One load at a time; an interstitial asked for
// before it has loaded is shown when it is ready, but only while it is still wanted: asked, not
// shown since, and within WantedForSeconds of the asking. Start and end are reported to
// analytics; the watch time is the whole seconds since the ad was shown.
#include <memory>

#include "economy/InterstitialAds.h"
#include "economy/IronSourceAsset.h"

class IronSourceInterstitialAds : public InterstitialAds {
public:
    static constexpr const char* Sender = "Insterstitial IronSource";
    static constexpr double WantedForSeconds = 30.0;

    std::shared_ptr<IronSourceAsset> _settings;
    bool _isLoading = false;
    // Real time since start-up of the last show; none until the first.
    double _adStartTime = -1;

    void Awake() override;
    void Update() override;
    void Init() override;
    void SetConsent(bool consent) override;
    void LoadInterstitial() override;
    void DisplayInterstitial() override;

private:
    void LaunchInterstitialFromPlugin();
    void OnAdReady();
    void OnAdLoadFailed(const std::string& error);
    void OnAdShowSucceeded();
    void OnAdShowFailed(const std::string& error);
    void OnAdClicked();
    void OnAdOpened();
    void OnAdClosed();

    bool _subscribed = false;
    bool _wanted = false;
    double _askedAt = 0;
};
