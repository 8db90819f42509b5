#pragma once
// The shop's free-energy video, once per period the game server sets. Asks the server for the
// offer's state (at most once every 5 s, only while connected; otherwise it checks again each
// second), counts down to the next video, keeps a reminder for that moment, plays the video and
// claims the reward. Only a granted reward is claimed; a server without the offer hides it.
#include <memory>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/RichText.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "ui/toolkit/Chrono.h"
#include "ui/toolkit/KorvUI.h"

class UI_VideoEveryXHours : public KorvUI {
public:
    static constexpr const char* Sender = "Video_every_x_hours";
    static constexpr const char* ReminderKey = "localnotif_videoxhours";
    static constexpr float MinSecondsBetweenRequests = 5;

    engine::Ref<Chrono> timer;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::GameObject> subButton;
    engine::Ref<engine::Button> mainButton;
    // Says a video is ready once the wait is over, and what the countdown counts to before.
    engine::Ref<engine::RichText> title;
    std::shared_ptr<engine::Sprite> spriteOff;
    std::shared_ptr<engine::Sprite> spriteOn;
    bool isAvailableNow = false;
    int rewardGain = 20;
    bool isInitialized = false;
    bool isInitializing = false;
    float lastInitTry = -9999;
    float adStartTime = 0;  // real time since start-up when the video was started

    // Every opening of the shop.
    void OnBanqueOpen();
    void CheckAvailable();
    void Initialize();
    void PlayVideo();
    void Stop();
    // Applies a state reply; false when it holds no offer.
    bool UpdateUI(const engine::Json& reply);
    void SetNextVideoAvailable(bool videoAvailableToday, int secUntilNextOne);

    void Start() override;
    void OnDestroy() override;
    // Its button's look waits for the state: while the request runs, and after the reply until
    // the check that follows it (the one the reply itself makes finds the widget uninitialised).
    bool ControlsArriving() const override { return isInitializing || _finalLookPending; }

private:
    void OnVideoAvailable(bool available);
    void ScheduleRecheck();
    engine::Routine RecheckRoutine();
    void OnStateReply(const engine::Json& reply);
    void OnServerError();
    void OnTimerEnded();
    void WriteTitle();
    void SeeVideo();
    void OnVideoResult(bool result);
    void OnClaimReply(const engine::Json& reply);
    void OnRewardOk();
    void ReloadMain();

    bool _listening = false;
    bool _finalLookPending = false;  // a state reply applied, the button not refreshed since
    int _rewardMark = -1;            // the energy display's mark as the claim was sent
};
