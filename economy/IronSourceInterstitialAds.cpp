/*
 * Loads and shows interstitials through AdMediation, one request at a time. Init hands over the
 * user id, the handlers and the consent before it starts the SDK, then reports the linker ready.
 * DisplayInterstitial shows a loaded ad at once; otherwise it notes the wish and its time and
 * starts a load, and OnAdReady later decides whether that wish still holds. _isLoading guards the
 * load, _wanted and _askedAt carry the wish, and _adStartTime links a show to the watch time that
 * OnAdClosed reports.
 */
#include "economy/IronSourceInterstitialAds.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/ConsoleLog.h"
#include "framework/GDPRService.h"
#include "platform/ads/AdMediation.h"
#include "player/UniqueId.h"
#include "services/tracking/TrackingService.h"

using platform::AdMediation;

namespace {
void Temporary(const IronSourceInterstitialAds& self, const std::string& text) {
    if (ConsoleLog::EnableTemporaryLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(self), text));
}
}  // namespace

void IronSourceInterstitialAds::Awake() {
    InterstitialAds::Awake();
}

void IronSourceInterstitialAds::Update() {
    AdMediation::Poll();
}

void IronSourceInterstitialAds::Init() {
    AdMediation::SetUserId(UniqueId::GetUniqueId());
    if (IronSourceAsset::DevelopmentBuild) AdMediation::SetAdaptersDebug(true);
    // The SDK's events reach every handler subscribed: subscribing again would show and report
    // each interstitial once per Init.
    if (!_subscribed) {
        _subscribed = true;
        auto& events = AdMediation::Interstitial();
        events.onAdReady += engine::Delegate<void()>::Bind(this, &IronSourceInterstitialAds::OnAdReady);
        events.onAdLoadFailed +=
            engine::Delegate<void(std::string)>::Bind(this, &IronSourceInterstitialAds::OnAdLoadFailed);
        events.onAdShowSucceeded +=
            engine::Delegate<void()>::Bind(this, &IronSourceInterstitialAds::OnAdShowSucceeded);
        events.onAdShowFailed +=
            engine::Delegate<void(std::string)>::Bind(this, &IronSourceInterstitialAds::OnAdShowFailed);
        events.onAdClicked += engine::Delegate<void()>::Bind(this, &IronSourceInterstitialAds::OnAdClicked);
        events.onAdOpened += engine::Delegate<void()>::Bind(this, &IronSourceInterstitialAds::OnAdOpened);
        events.onAdClosed += engine::Delegate<void()>::Bind(this, &IronSourceInterstitialAds::OnAdClosed);
    }
    // Consent goes in before the SDK starts, so the player's choice is known from the beginning.
    // Without the service nothing is sent and _consent keeps its value.
    if (GDPRService* consent = GDPRService::_instance.get()) SetConsent(consent->MarketingConsent);
    AdMediation::Init(_settings ? _settings->Key() : std::string(), {AdMediation::AdUnit::Interstitial});
    SetAsInitialized();
}

void IronSourceInterstitialAds::SetConsent(bool consent) {
    _consent = consent;
    AdMediation::SetConsent(consent);
}

void IronSourceInterstitialAds::LoadInterstitial() {
    if (_isLoading || AdMediation::IsInterstitialReady()) return;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Loading new interstitial"));
    // Set before the call: if an event came during it, the handler's reset would otherwise be
    // overwritten and later loads would be refused.
    _isLoading = true;
    try {
        AdMediation::LoadInterstitial();
    } catch (const std::exception& e) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(
                ConsoleLog::TypeName(*this), "Unable to load interstitial [Exception]", e.what()));
        _isLoading = false;
    }
}

void IronSourceInterstitialAds::DisplayInterstitial() {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Trying to show an interstitial"));
    const bool ready = AdMediation::IsInterstitialReady();
    if (ready) {
        LaunchInterstitialFromPlugin();
        return;
    }
    if (ConsoleLog::EnableWarningLogs())
        engine::Debug::LogWarning(ConsoleLog::LogFormat(
            ConsoleLog::TypeName(*this), "Interstitial not ready yet", ready ? "True" : "False"));
    // The wish is stored before the load is asked for, because OnAdReady reads both values. If a
    // load is already running, LoadInterstitial returns at once and the wish is met by that one.
    _wanted = true;
    _askedAt = engine::Time::realtimeSinceStartup();
    LoadInterstitial();
}

void IronSourceInterstitialAds::LaunchInterstitialFromPlugin() {
    // Cleared before the show, so the next ad to become ready does not open by itself on an old
    // wish.
    _wanted = false;
    _adStartTime = engine::Time::realtimeSinceStartup();
    AdMediation::ShowInterstitial();
    TrackingService::Instance()->TrackAd(TrackingService::AdPurpose::Display,
                                         TrackingService::AdFormat::Video, Sender, true);
}

void IronSourceInterstitialAds::OnAdReady() {
    _isLoading = false;
    Temporary(*this, "Interstitial is ready to show");
    // Too late once the moment has passed: the player is elsewhere in the story by then.
    const bool stillWanted = _wanted && engine::Time::realtimeSinceStartup() - _askedAt <= WantedForSeconds;
    // Dropped whether or not it still holds: asked at 100 s, an ad ready at 130 s is shown, one
    // ready at 131 s is not, and neither leaves a wish behind.
    _wanted = false;
    if (stillWanted) LaunchInterstitialFromPlugin();
}

void IronSourceInterstitialAds::OnAdLoadFailed(const std::string& error) {
    _isLoading = false;
    // A failed load ends the wish too, so a later load does not open an ad on its own.
    _wanted = false;
    Temporary(*this, "Interstitial load failed: code " + error);
}

void IronSourceInterstitialAds::OnAdShowSucceeded() {
    Temporary(*this, "Interstitial is about to open");
}

void IronSourceInterstitialAds::OnAdShowFailed(const std::string& error) {
    Temporary(*this, "Interstitial failed to show: code " + error);
}

void IronSourceInterstitialAds::OnAdClicked() {
    Temporary(*this, "User clicked on interstitial");
}

void IronSourceInterstitialAds::OnAdOpened() {
    Temporary(*this, "Interstitial opened");
}

void IronSourceInterstitialAds::OnAdClosed() {
    Temporary(*this, "Interstitial closed");
    int watched = 0;
    // A negative start means nothing was shown yet, and the time stays 0. The small addition
    // guards the cut to whole seconds against rounding: 14.99995 becomes 15, while 14.9 stays 14.
    if (_adStartTime >= 0)
        watched = static_cast<int>(engine::Time::realtimeSinceStartup() - _adStartTime + 1e-4);
    TrackingService::Instance()->TrackAdFinished(TrackingService::AdPurpose::Display,
                                                 TrackingService::AdFormat::Video, Sender, true, watched, 0);
}
