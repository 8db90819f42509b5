/*
 * Plays rewarded videos through AdMediation and turns its events into a yes-or-no result for the
 * caller. PlayRewardingVideo hands the callback to the base class, and the event handlers answer
 * it through TriggerOnVideoWatchedCallbackEvent. Availability changes travel in a similar way,
 * through TriggerOnVideoReady. Init has to run first, since it binds the handlers that carry the
 * answers back.
 */
#include "economy/IronSourceRewardingVideoAds.h"

#include <utility>

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/GDPRService.h"
#include "platform/ads/AdMediation.h"
#include "player/UniqueId.h"

using platform::AdMediation;

void IronSourceRewardingVideoAds::Update() {
    AdMediation::Poll();
}

void IronSourceRewardingVideoAds::OnApplicationPause(bool paused) {
    AdMediation::OnApplicationPause(paused);
}

void IronSourceRewardingVideoAds::Init() {
    // Once the linker is ready a second call does nothing, so the handlers are not bound twice and
    // one reward is not reported twice.
    if (_isInit) return;
    AdMediation::SetUserId(UniqueId::GetUniqueId());
    if (IronSourceAsset::DevelopmentBuild) AdMediation::SetAdaptersDebug(true);
    auto& events = AdMediation::Rewarded();
    events.onAdOpened += engine::Delegate<void()>::Bind(this, &IronSourceRewardingVideoAds::OnAdOpened);
    events.onAdClosed += engine::Delegate<void()>::Bind(this, &IronSourceRewardingVideoAds::OnAdClosed);
    events.onAvailabilityChanged +=
        engine::Delegate<void(bool)>::Bind(this, &IronSourceRewardingVideoAds::OnAvailabilityChanged);
    events.onAdStarted += engine::Delegate<void()>::Bind(this, &IronSourceRewardingVideoAds::OnAdStarted);
    events.onAdEnded += engine::Delegate<void()>::Bind(this, &IronSourceRewardingVideoAds::OnAdEnded);
    events.onAdRewarded +=
        engine::Delegate<void(std::string)>::Bind(this, &IronSourceRewardingVideoAds::OnAdRewarded);
    events.onAdShowFailed +=
        engine::Delegate<void(std::string)>::Bind(this, &IronSourceRewardingVideoAds::OnAdShowFailed);
    // Consent is passed on before the SDK starts; without the service the SDK is told nothing
    // here.
    if (GDPRService* consent = GDPRService::_instance.get()) SetConsent(consent->MarketingConsent);
    AdMediation::Init(_settings ? _settings->Key() : std::string(), {AdMediation::AdUnit::RewardedVideo});
    if (IronSourceAsset::DevelopmentBuild) AdMediation::ValidateIntegration();
    SetAsInitialized();
}

void IronSourceRewardingVideoAds::SetConsent(bool consent) {
    _consent = consent;
    AdMediation::SetConsent(consent);
}

bool IronSourceRewardingVideoAds::IsVideoAvailable() {
    return AdMediation::IsRewardedVideoAvailable();
}

void IronSourceRewardingVideoAds::PlayRewardingVideo(ResultCallback resultCallback) {
    // The base takes the callback before availability is tested, because the refusal below answers
    // through the base as well. After the move resultCallback must not be used here.
    RewardingVideoAds::PlayRewardingVideo(std::move(resultCallback));
    if (!AdMediation::IsRewardedVideoAvailable()) {
        // Nothing will play: the caller hears it now rather than never.
        TriggerOnVideoWatchedCallbackEvent(false);
        return;
    }
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "PlayRewardingVideo",
                                                 "Starting the launch of video."));
    AdMediation::ShowRewardedVideo();
}

void IronSourceRewardingVideoAds::OnAdOpened() {
    engine::Debug::Log("MY IRON SOURCE RewardedVideoAdOpenedEvent");
}

// Runs on each close, also after OnAdRewarded has sent true. The order of the two events matters:
// a close handled first would answer false for a video that earned its reward.
void IronSourceRewardingVideoAds::OnAdClosed() {
    engine::Debug::Log("MY IRON SOURCE RewardedVideoAdClosedEvent");
    // Closed without the reward (a rewarded video answers before it closes).
    TriggerOnVideoWatchedCallbackEvent(false);
}

void IronSourceRewardingVideoAds::OnAvailabilityChanged(bool available) {
    engine::Debug::Log(std::string("MY IRON SOURCE RewardedVideoAvailabilityChangedEvent: ") +
                       (available ? "True" : "False"));
    // Passed on in both directions, so listeners learn when a video is gone as well as when one
    // arrives.
    TriggerOnVideoReady(available);
}

void IronSourceRewardingVideoAds::OnAdStarted() {
    engine::Debug::Log("MY IRON SOURCE RewardedVideoAdStartedEvent");
}

void IronSourceRewardingVideoAds::OnAdEnded() {
    engine::Debug::Log("MY IRON SOURCE RewardedVideoAdEndedEvent");
}

// The placement goes to the log alone; what the reward is worth is left to the caller, which gets
// just true.
void IronSourceRewardingVideoAds::OnAdRewarded(const std::string& placement) {
    if (ConsoleLog::EnableTemporaryLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Video watched", placement));
    TriggerOnVideoWatchedCallbackEvent(true);
}

void IronSourceRewardingVideoAds::OnAdShowFailed(const std::string& error) {
    engine::Debug::Log("MY IRON SOURCE RewardedVideoAdShowFailedEvent: " + error);
    TriggerOnVideoWatchedCallbackEvent(false);
}
