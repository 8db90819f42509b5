#pragma once
// Stand-in for the ad-mediation SDK the ad linkers talk to. This machine has no ad network: the
// stand-in fills interstitials and rewarded videos as a test (or the play command) scripts it,
// on the engine's clock. Its events are engine events, raised on the main thread from Poll no
// earlier than the frame after the call that caused them, as a real SDK posts them to the
// engine's next frame. Poll is called every frame by whoever listens (the linkers).
//
// Defaults, as in play: a rewarded video fills RewardedLoadSeconds after Init with the rewarded
// unit, plays RewardedLengthSeconds and grants its reward, then loads the next one; an
// interstitial loads in InterstitialLoadSeconds, plays InterstitialLengthSeconds and closes.
// Every call is recorded (Init, units, user id, consent, subscriptions, loads, shows, pauses).
// While an ad plays, the stand-in draws its own player over the whole game, as the SDK's screen
// covers it: a canvas above every other ("AdNetworkScreen") with the ad's title, the seconds
// left and a close button that wakes when they run out.
#include <functional>
#include <string>
#include <vector>

#include "engine/Delegate.h"

namespace platform {

class AdMediation {
public:
    enum class AdUnit { Interstitial, RewardedVideo };
    enum class LoadOutcome { Fill, Fail, Throw };
    enum class RewardedOutcome { Granted, ClosedEarly, FailedToShow };
    enum class InterstitialOutcome { Shown, Clicked, FailedToShow };

    static constexpr const char* Placement = "DefaultRewardedVideo";
    static constexpr const char* NoFill = "code 509: no fill";
    static constexpr const char* NotReady = "code 520: no ad ready";
    static constexpr double DefaultLoadSeconds = 1.0;
    static constexpr double DefaultRewardedLengthSeconds = 3.0;
    static constexpr double DefaultInterstitialLengthSeconds = 2.0;
    // The canvas order of the stand-in's player, above every canvas of the game. The game's
    // canvas orders are the kit's layer table (scenes/Layers.h), which platform/ lies below and
    // cannot include: this equals its AdNetwork entry (scenes/AdScreens.cpp asserts it).
    static constexpr int ScreenSortingOrder = 1000;

    // The SDK's events, one list each, subscribed to by the linkers.
    struct InterstitialEvents {
        engine::Event<> onAdReady;
        engine::Event<std::string> onAdLoadFailed;
        engine::Event<> onAdShowSucceeded;
        engine::Event<std::string> onAdShowFailed;
        engine::Event<> onAdClicked;
        engine::Event<> onAdOpened;
        engine::Event<> onAdClosed;
    };
    struct RewardedEvents {
        engine::Event<> onAdOpened;
        engine::Event<> onAdClosed;
        engine::Event<bool> onAvailabilityChanged;
        engine::Event<> onAdStarted;
        engine::Event<> onAdEnded;
        engine::Event<std::string> onAdRewarded;  // the placement's name
        engine::Event<std::string> onAdShowFailed;
    };
    static InterstitialEvents& Interstitial();
    static RewardedEvents& Rewarded();

    // The SDK's operations.
    static void SetUserId(std::string id);
    static void SetAdaptersDebug(bool on);
    static void SetConsent(bool consent);
    static void Init(std::string appKey, std::vector<AdUnit> units);
    static void ValidateIntegration();
    static bool IsInterstitialReady();
    // Throws std::runtime_error when scripted to.
    static void LoadInterstitial();
    static void ShowInterstitial();
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo();
    static void OnApplicationPause(bool paused);
    // An ad covers the screen from its show until it closes: the game beneath takes no input.
    static bool AdOnScreen();

    // Raises the events that are due.
    static void Poll();

    // Scripting.
    static void SetRewardedFill(bool fills);  // false: no rewarded video loads, a loaded one goes
    static void SetRewardedLoadSeconds(double seconds);
    static void SetRewardedLengthSeconds(double seconds);
    static void SetRewardedOutcome(RewardedOutcome outcome);
    static void SetInterstitialLoad(LoadOutcome outcome);
    static void SetInterstitialLoadSeconds(double seconds);
    static void SetInterstitialLengthSeconds(double seconds);
    static void SetInterstitialOutcome(InterstitialOutcome outcome);
    // A line for each ad shown and each outcome ("rewarded video started", ...); the play
    // command prints them.
    static void SetReporter(std::function<void(const std::string&)> reporter);

    // Records.
    struct InitCall {
        std::string appKey;
        std::vector<AdUnit> units;
        bool adaptersDebug = false;  // the adapters' debug switch as the SDK was initialised
    };
    static const std::vector<InitCall>& Inits();
    static const std::string& UserId();
    static const std::vector<bool>& ConsentLog();
    static const std::vector<bool>& PauseLog();
    static bool AdaptersDebug();
    static int ValidateCount();
    // For each integration check, how many initialisations came before it.
    static const std::vector<size_t>& Validations();
    static int InterstitialLoads();
    static int InterstitialShows();
    static int RewardedShows();

    static void ResetForTests();
};

}  // namespace platform
