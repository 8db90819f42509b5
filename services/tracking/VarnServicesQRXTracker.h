#pragma once
// The publisher analytics tracker, over the publisher's native services library. It configures
// the library, signs in with device credentials (a new attempt 10 s after each failure, an
// attempt given up after 15 s), queues custom events and pushes the queue every 5 s once signed
// in, and keeps what the library could not deliver under EVENT_UNSET for the next session.
// Readiness is reported once: at a start-up error, a configuration error, or the first
// sign-in result.
//
// Beyond the plain flow: a retry hands the library the unsent events stored just before it (so
// nothing raised before the first sign-in is lost), unsent-events results are stored in the
// order they were asked, and a library that cannot be used (missing, or a symbol missing) makes
// the tracker ready at Init without service. The worker's wait for unsent events is bounded
// (UnsentPollLimit), ends with the tracker or the run, and, when no answer came, keeps what is
// stored; a retry follows a failed sign-in even when the unsent events could not be asked.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/ThreadPool.h"
#include "framework/KorvCoroutine.h"
#include "framework/Timer.h"
#include "services/tracking/Tracker.h"
#include "services/tracking/VarnServicesQRXAsset.h"
#include "services/varnservices/VarnServices.h"

class VarnServicesQRXTracker : public Tracker {
public:
    struct LocalEvent {
        std::string eventName;
        std::string eventValue;
        friend bool operator==(const LocalEvent&, const LocalEvent&) = default;
    };
    using Callback = std::function<void()>;

    static constexpr float SendLoopSeconds = 5.0f;
    static constexpr float RetryDelaySeconds = 10.0f;
    static constexpr float SignInTimeoutSeconds = 15.0f;
    // The worker's pause between polls of an unsent-events result, and the polls it makes before
    // it gives the result up (a minute at the usual pause).
    static inline std::chrono::milliseconds UnsentPollInterval{100};
    static inline int UnsentPollLimit = 600;
    // The custom event types registered with the library, in order.
    static const std::vector<std::string>& EventTypes();

    std::shared_ptr<VarnServicesQRXAsset> _settings;
    std::shared_ptr<VarnServices::Facade> _facade;
    std::optional<std::vector<LocalEvent>> _localEventsList;
    bool _initEnded = false;
    std::shared_ptr<VarnServices::GameConfig> _gameConfig;
    std::shared_ptr<VarnServices::PlayerCredentialsSilent> _credentials;
    std::shared_ptr<VarnServices::Vector_String> _parametersGroupApplication;
    std::shared_ptr<VarnServices::Vector_String> _parametersGroupSpace;
    std::shared_ptr<VarnServices::EventsParams> _eventParamsLogin;
    bool _isLoggedIn = false;
    bool _failedLogin = false;
    std::shared_ptr<Timer> _timerSenderLoop;
    bool _libraryLoaded = false;
    engine::Event<bool> OnLoginQRXEvent;

    VarnServicesQRXTracker() { _trackerType = ::TrackerType::VARNOK_QRX; }

    void Init() override;
    std::optional<std::string> ProfileID() const override;
    void TrackCustomEvent(const std::string& eventName, const TrackingParameters& eventParameters,
                          bool trackCurrentEnergy, bool trackCurrentProgress) override;
    void TrackAd(TrackingAdPurpose purpose, TrackingAdFormat format, const std::string& sender,
                 bool adAvailable) override;
    void TrackAdFinished(TrackingAdPurpose purpose, TrackingAdFormat format, const std::string& sender,
                         bool isLoaded, int watchTime, int rewardValue) override;
    void TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                       const std::string& currency, const std::string& transactionID,
                       const std::string& description) override;
    void TrackProgress(const std::string& eventName) override;
    void TrackProgress(int story, int season, int chapter, int scene, int phrase,
                       EnergySpentType energySpentType) override;
    void TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice) override;
    void TrackSecretSceneOpen(int season, int chapter, int scene, int phrase) override;
    void TrackConsentPopupDisplay(bool fromSettingsMenu) override;

    void StoreEvent(const std::string& eventName, const std::string& eventValue);
    bool SendEvent(const std::string& eventName, const std::string& eventValue);
    void SaveUnsentEvents(Callback callback);
    static std::string GetStoredEvents();
    static void SavePoppedEvents(const std::string& text);
    static std::string GetEventName(const std::string& name) { return name; }
    void OnPause();
    void OnResume();

    // The identity texts, from the settings.
    std::string GetGameSku() const;
    std::string GetGameVersion() const;
    std::string GetSubVersion() const;
    std::string GetBuildId() const;
    // The package's first-install time in ms since 1970; -1 when the platform cannot tell.
    static int64_t GetTimeStampInstallDate();
    // The game-start report given with the configuration.
    std::string GameStartReport() const;
    static constexpr const char* PlayerStartReport = "{\"playerProgress\":\"Null\"}";

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine InitCoroutine(std::string appId, std::string buildId, std::string gameVersion,
                                  std::string startEvent, std::string playerStartEvent,
                                  std::vector<std::string> eventTypes, std::string gameSku);
    engine::Routine LoginToQRX();
    engine::Routine WaitForConnect();
    void OnLoginEventHandler(bool result);
    void SendTick();
    // Stores an unsent-events result unless a later-asked one is stored already.
    void StoreUnsentEvents(uint64_t asked, const std::optional<std::string>& text, const Callback& callback);
    void ErrorLog(const std::string& message, const std::string& value = {}) const;
    void VerboseLog(const std::string& message, const std::string& value = {}) const;

    engine::Ref<KorvCoroutine> _timerHost;  // where the send timer counts
    bool _forceDev = false;                 // a test build: the DEV identity whatever the settings say
    uint64_t _unsentAsked = 0;              // pops asked so far
    uint64_t _unsentStored = 0;             // the pop whose result is stored (0: none)
    std::vector<engine::ThreadPool::Job> _unsentJobs;  // the waits for unsent events under way
};
