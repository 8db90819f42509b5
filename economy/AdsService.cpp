#include "economy/AdsService.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"

engine::Ref<AdsService> AdsService::Instance;

AdsService* AdsService::GetInstance() {
    if (Instance) return Instance.get();
    Instance = engine::GameObject::Create(ObjectName)->AddComponent<AdsService>();
    return Instance.get();
}

void AdsService::Awake() {
    KorvMono::Awake();
    if (!Instance) Instance = this;
}

void AdsService::PlayRewardingVideo(engine::Delegate<void(bool)> resultCallback) {
    if (!initialized) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Ads Service is not initialized yet"));
        return;
    }
    if (!rewardedVideoReady) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "No rewarded video component is ready"));
        if (resultCallback) resultCallback(false);
        return;
    }
    ++rewardedVideosPlayed;
    if (resultCallback) resultCallback(rewardedVideoResult);
}

void AdsService::DisplayInterstitial() {
    if (!initialized) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Ads Service is not initialized yet"));
        return;
    }
    ++interstitialsDisplayed;
}
