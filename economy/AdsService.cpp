/*
 * Brings up the ad linkers, signals when those present have reported, and forwards consent and
 * play requests to them. ManualStart leads to Init, which counts the linkers and starts them;
 * their reports arrive in OnComponentInitialized, and the service counts as initialised once
 * reports and linkers are equal in number. Marketing consent takes its own path, from the consent
 * service's event through SetConsent to each linker present.
 */
#include "economy/AdsService.h"

#include <utility>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RunReset.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"

engine::Ref<AdsService> AdsService::Instance;
bool AdsService::_sessionStarted = false;

namespace {
using InitHandler = engine::Delegate<void(IInitializable*)>;
using ConsentHandler = engine::Delegate<void(bool, bool)>;
}  // namespace

AdsService* AdsService::GetInstance() {
    if (Instance) return Instance.get();
    // Relies on Awake running while the component is added: it sets Instance, which is read again
    // afterwards for the result.
    engine::GameObject::Create(ObjectName)->AddComponent<AdsService>();
    return Instance.get();
}

void AdsService::Awake() {
    KorvMono::Awake();
    Instance = this;
    // The flag is static, so only the first service of a run sets the stored count to 0; one
    // created later leaves it as it is.
    if (!_sessionStarted) {
        _sessionStarted = true;
        engine::PlayerPrefs::SetInt(KorvPlayerPrefs::ADS_SESSION_COUNT, 0);
    }
}

void AdsService::ResetForTests() {
    // Resets the flag alone; the stored count goes back to 0 when the next service awakes.
    _sessionStarted = false;
}

void AdsService::Start() {
    KorvMono::Start();
    SubscribeToConsent();
}

void AdsService::OnDestroy() {
    // Unbinds from the remembered source and not from GDPRService::_instance, which may be another
    // object by now.
    if (GDPRService* consent = _consentSource.get())
        consent->OnNewGDPRSettingsEvent -=
            ConsentHandler::Bind(this, &AdsService::OnNewGDPRSettingsEventHandler);
    KorvMono::OnDestroy();
}

// Moves the subscription to the current consent service. Start and ManualStart both call it, in
// either order: an unchanged source returns early, so the handler is not bound twice, and a
// previous source that is still there is released before the new one is taken.
void AdsService::SubscribeToConsent() {
    GDPRService* consent = GDPRService::_instance.get();
    if (!consent || consent == _consentSource.get()) return;
    if (GDPRService* previous = _consentSource.get())
        previous->OnNewGDPRSettingsEvent -=
            ConsentHandler::Bind(this, &AdsService::OnNewGDPRSettingsEventHandler);
    _consentSource = consent;
    consent->OnNewGDPRSettingsEvent += ConsentHandler::Bind(this, &AdsService::OnNewGDPRSettingsEventHandler);
}

void AdsService::OnNewGDPRSettingsEventHandler(bool, bool marketing) {
    // Only the marketing flag counts for advertisements; the first flag is ignored.
    SetConsent(marketing);
}

void AdsService::LogWarning(const std::string& message, const std::string& value) const {
    if (ConsoleLog::EnableWarningLogs())
        engine::Debug::LogWarning(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), message, value));
}

void AdsService::ManualStart() {
    KorvMono::ManualStart();
    // A home scene built again brings its own consent service to this kept one.
    SubscribeToConsent();
    auto settings = ConfigSettings::Settings();
    if (settings && settings->testBuild) {
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Ignoring Ads Service",
                                                     "Test Build detected"));
        // Listeners are told although no linker was started, so code waiting for the event can go
        // on. If Init never ran, the counts stay at -1 and 0 and IsInit remains false.
        _initializedEvent.Invoke(this);
        return;
    }
    Init();
}

void AdsService::Init() {
    // Started again (a later home scene): the linkers are up already; counting them afresh
    // against reports that never reset would leave the service not initialised for good.
    if (_componentCount >= 0 && IsInit()) {
        _initializedEvent.Invoke(this);
        return;
    }
    // Before the first start the count is -1, which no number of reports can equal, so IsInit is
    // false until this point.
    _componentCount = 0;
    _componentInitCount = 0;
    // Every linker is counted and listened to before the first Init: a linker may report from
    // inside its own Init.
    RewardingVideoAds* rewarded = _rewardingVideoAdsComponent.get();
    InterstitialAds* interstitial = _interstitialAdsComponent.get();
    for (IInitializable* linker :
         {static_cast<IInitializable*>(rewarded), static_cast<IInitializable*>(interstitial)}) {
        if (!linker) continue;
        ++_componentCount;
        // Removing before adding keeps one binding per linker when Init runs again before all of
        // them have reported.
        linker->OnInitializedEvent() -= InitHandler::Bind(this, &AdsService::OnComponentInitialized);
        linker->OnInitializedEvent() += InitHandler::Bind(this, &AdsService::OnComponentInitialized);
    }
    if (rewarded) {
        // A linker that is already up is reported by hand and not started again. With one of two
        // up, the count stands at 1 of 2 and the signal waits for the other.
        if (rewarded->IsInit())
            OnComponentInitialized(rewarded);
        else
            rewarded->Init();
    }
    if (interstitial) {
        if (interstitial->IsInit())
            OnComponentInitialized(interstitial);
        else
            interstitial->Init();
    }
    // With no linker both counts are 0 and IsInit is true, but no report will come to raise the
    // event, so it is raised here.
    if (_componentCount == 0) {
        LogWarning("The Ads service has been initialized.", "No component detected");
        _initializedEvent.Invoke(this);
    }
}

void AdsService::OnComponentInitialized(IInitializable* component) {
    // One report per linker: a linker that reports again does not count twice.
    if (component)
        component->OnInitializedEvent() -= InitHandler::Bind(this, &AdsService::OnComponentInitialized);
    ++_componentInitCount;
    // With 2 linkers the first report gives 1 and returns; the second gives 2 and raises the
    // event.
    if (_componentInitCount != _componentCount) return;
    LogWarning("The Ads service has been initialized.",
               std::to_string(_componentCount) + " components detected");
    _initializedEvent.Invoke(this);
}

void AdsService::SetConsent(bool consent) {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Ads optIn (consent) changed",
                                                 consent ? "True" : "False"));
    if (InterstitialAds* interstitial = _interstitialAdsComponent.get()) interstitial->SetConsent(consent);
    if (RewardingVideoAds* rewarded = _rewardingVideoAdsComponent.get()) rewarded->SetConsent(consent);
}

void AdsService::DisplayInterstitial() {
    auto settings = ConfigSettings::Settings();
    // Leaves before the IsInit check, so a test build logs no warning for each request.
    if (settings && settings->testBuild) return;
    if (!IsInit()) {
        LogWarning("Cannot send message to AdsService", "Ads Service is not initialized yet");
        return;
    }
    InterstitialAds* interstitial = _interstitialAdsComponent.get();
    if (!interstitial) {
        LogWarning(
            "DisplayInterstitial",
            "You're trying to display an interstitial but no component has been linked on the AdsService.");
        return;
    }
    interstitial->DisplayInterstitial();
}

bool AdsService::IsRewardingVideoAvailable() const {
    RewardingVideoAds* rewarded = _rewardingVideoAdsComponent.get();
    // False means no linker as well as no video ready.
    return rewarded && rewarded->IsVideoAvailable();
}

void AdsService::RegisterOnRewardingVideoAvailable(AvailabilityListener listener) {
    // With no linker the call does nothing; the listener is not kept for later.
    if (RewardingVideoAds* rewarded = _rewardingVideoAdsComponent.get())
        rewarded->VideoReadyEvent() += std::move(listener);
}

void AdsService::UnregisterOnRewardingVideoAvailable(const AvailabilityListener& listener) {
    if (RewardingVideoAds* rewarded = _rewardingVideoAdsComponent.get())
        rewarded->VideoReadyEvent() -= listener;
}

void AdsService::PlayRewardingVideo(RewardingVideoAds::ResultCallback resultCallback) {
    if (!IsInit()) {
        // Answered at once: a caller waiting for an answer that never comes keeps its offer open.
        LogWarning("Cannot send message to AdsService", "Ads Service is not initialized yet");
        if (resultCallback) resultCallback(false);
        return;
    }
    RewardingVideoAds* rewarded = _rewardingVideoAdsComponent.get();
    if (!rewarded) {
        LogWarning(
            "PlayRewardingVideo",
            "You're trying to play a rewarding video but no component has been linked on the AdsService. "
            "Callback will return false.");
        if (resultCallback) resultCallback(false);
        return;
    }
    // From here on the linker owns the callback and has to answer it.
    rewarded->PlayRewardingVideo(std::move(resultCallback));
}

namespace {
// Building this static object at start-up hands ResetForTests to the run reset, for its Game
// stage.
const engine::RunReset runReset("AdsService", engine::ResetStage::Game, &AdsService::ResetForTests);
}  // namespace
