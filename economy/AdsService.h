#pragma once
// The one entry point for advertisements: a rewarded video, which the player chooses to watch
// for energy, and the interstitial the story asks for. It holds one linker of each kind (either
// may be missing), counts their initialisation and passes the marketing consent on; consent is
// passed on, never used as a gate. It starts only from the framework's after-initialisation
// list (ManualStart); a test build starts nothing and shows nothing.
//
// PlayRewardingVideo answers its callback exactly once: false at once when the service is not
// initialised or has no rewarded-video linker, otherwise whatever the linker answers.
#include "economy/InterstitialAds.h"
#include "economy/RewardingVideoAds.h"
#include "engine/Delegate.h"
#include "framework/GDPRService.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"

class AdsService : public KorvMono, public IInitializable {
public:
    using AvailabilityListener = engine::Delegate<void(bool)>;
    static constexpr const char* ObjectName = "AdsService";
    static engine::Ref<AdsService> Instance;

    // The current service; with none alive, a new "AdsService" object without linkers.
    static AdsService* GetInstance();

    engine::Ref<InterstitialAds> _interstitialAdsComponent;
    engine::Ref<RewardingVideoAds> _rewardingVideoAdsComponent;
    int _componentCount = -1;
    int _componentInitCount = 0;

    bool IsInit() const override { return _componentCount == _componentInitCount; }
    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }
    void Init() override;
    void ManualStart() override;

    void SetConsent(bool consent);
    void DisplayInterstitial();
    bool IsRewardingVideoAvailable() const;
    void RegisterOnRewardingVideoAvailable(AvailabilityListener listener);
    void UnregisterOnRewardingVideoAvailable(const AvailabilityListener& listener);
    void PlayRewardingVideo(RewardingVideoAds::ResultCallback resultCallback);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetForTests();

private:
    void OnComponentInitialized(IInitializable* component);
    void OnNewGDPRSettingsEventHandler(bool tracking, bool marketing);
    void SubscribeToConsent();
    void LogWarning(const std::string& message, const std::string& value) const;

    engine::Event<IInitializable*> _initializedEvent;
    engine::Ref<GDPRService> _consentSource;
    // The videos of the session are counted from 0 at each start of the game.
    static bool _sessionStarted;
};
