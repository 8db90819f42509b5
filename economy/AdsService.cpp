#include "economy/AdsService.h"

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
    ++rewardedVideosPlayed;
    if (resultCallback) resultCallback(false);
}
