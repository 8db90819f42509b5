/*
 * Offers a rewarded video each time a wait given by the server has passed. CheckAvailable is the
 * hub: the shop's opening, a change in ad availability and each new state lead to it, and it asks
 * the server while no state is known. A reply goes through UpdateUI to SetNextVideoAvailable,
 * which sets the countdown, and its end makes the video available. PlayVideo then leads through a
 * confirmation to SeeVideo and OnVideoResult; a granted reward is claimed, and the claim's reply
 * starts the next wait by the same path.
 */
#include "economy/UI_VideoEveryXHours.h"

#include "economy/AdsService.h"
#include "economy/BanquePopup.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "framework/Config.h"
#include "framework/DateParser.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "server/ServerRequest.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "services/tracking/TrackingService.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

namespace {
using Callback = engine::Delegate<void()>;
constexpr const char* kRecheck = "RecheckVideoEveryXHours";

bool Connected() {
    Config* config = Config::GetInstance();
    return config && config->Connected;
}

std::string WithGain(const std::string& key, int gain) {
    std::string text = i18n::Translate(key);
    ExtensionMethods::Replace(text, "{X}", std::to_string(gain));
    return text;
}
}  // namespace

void UI_VideoEveryXHours::Start() {
    KorvUI::Start();
    BanquePopup* shop = BanquePopup::Instance.get();
    if (shop) shop->OnBanqueOpen += engine::Delegate<void()>::Bind(this, &UI_VideoEveryXHours::OnBanqueOpen);
    AdsService::GetInstance()->RegisterOnRewardingVideoAvailable(
        AdsService::AvailabilityListener::Bind(this, &UI_VideoEveryXHours::OnVideoAvailable));
    _listening = true;
    // Inside the shop its first frame comes with the shop's first opening, already announced.
    const KorvUI* screen = shop ? shop->GetComponent<KorvUI>() : nullptr;
    if (screen && screen->DisplayState() == DisplayStateAttribute::SHOWN) OnBanqueOpen();
}

void UI_VideoEveryXHours::OnDestroy() {
    Stop();
    if (BanquePopup* shop = BanquePopup::Instance.get())
        shop->OnBanqueOpen -= engine::Delegate<void()>::Bind(this, &UI_VideoEveryXHours::OnBanqueOpen);
    KorvUI::OnDestroy();
}

void UI_VideoEveryXHours::Stop() {
    // Makes Stop repeatable: OnDestroy may call it after an earlier Stop, or when Start never
    // registered the listener.
    if (!_listening) return;
    _listening = false;
    // The service may already be gone at teardown, hence the null test.
    if (AdsService* ads = AdsService::Instance.get())
        ads->UnregisterOnRewardingVideoAvailable(
            AdsService::AvailabilityListener::Bind(this, &UI_VideoEveryXHours::OnVideoAvailable));
}

void UI_VideoEveryXHours::OnBanqueOpen() {
    CheckAvailable();
}

void UI_VideoEveryXHours::OnVideoAvailable(bool) {
    // The flag passed in is ignored: CheckAvailable asks the service itself, so the look follows
    // the current state.
    if (Connected()) CheckAvailable();
}

void UI_VideoEveryXHours::CheckAvailable() {
    // Needs a known server state and a loaded ad. The wait is not part of it, so the button can be
    // active during the countdown, and PlayVideo then answers with an alert.
    const bool playable = isInitialized && AdsService::GetInstance()->IsRewardingVideoAvailable();
    if (engine::Image* picture = image.get())
        picture->color = playable ? engine::Color::white() : engine::Color{0.5f, 0.5f, 0.5f, 1};
    if (engine::GameObject* sub = subButton.get()) sub->SetActive(playable);
    if (engine::Button* button = mainButton.get()) button->interactable = playable;
    _finalLookPending = _finalLookPending && !isInitialized;
    if (!isInitialized && !isInitializing) Initialize();
}

void UI_VideoEveryXHours::Initialize() {
    const float now = engine::Time::realtimeSinceStartup();
    // A refused attempt plans another one, so without a connection this is tried about once a
    // second while the widget is active. lastInitTry moves only when a request really goes out, so
    // refusals do not lengthen the wait.
    if (now - lastInitTry < MinSecondsBetweenRequests || !Connected() || isInitializing) {
        ScheduleRecheck();
        return;
    }
    lastInitTry = now;
    isInitializing = true;
    ServerRequest::VideoEveryXHoursGet().Post(
        GetWWWCrypt::CallbackEventHandler::Bind(this, &UI_VideoEveryXHours::OnStateReply),
        GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &UI_VideoEveryXHours::OnServerError));
}

void UI_VideoEveryXHours::ScheduleRecheck() {
    // Keeps a single recheck pending, however many callers ask for one.
    StopCoroutine(kRecheck);
    // A hidden widget runs no routine; the next opening of the shop checks again.
    if (gameObject()->activeInHierarchy()) StartCoroutine(kRecheck, RecheckRoutine());
}

engine::Routine UI_VideoEveryXHours::RecheckRoutine() {
    // Waits in real time, so a paused or slowed game clock does not hold it up.
    co_await engine::WaitForSecondsRealtime{1};
    // With a state known or a request under way there is nothing to ask for, and only the look is
    // refreshed.
    if (isInitialized || isInitializing)
        CheckAvailable();
    else
        Initialize();
}

void UI_VideoEveryXHours::OnStateReply(const engine::Json& reply) {
    isInitializing = false;
    // A server without the offer hides the widget (UpdateUI); asking again would only meet the
    // same answer.
    _finalLookPending = UpdateUI(reply);
    isInitialized = true;
}

void UI_VideoEveryXHours::OnServerError() {
    // Without this reset no later request could go out, as Initialize refuses while it is set. The
    // claim request shares this handler.
    isInitializing = false;
    if (UI_Alert* alert = UI_Alert::Instance())
        alert->Display(Callback::Bind(this, &UI_VideoEveryXHours::ReloadMain),
                       i18n::Translate("ERROR_CONNEXION_SERVER"));
}

void UI_VideoEveryXHours::ReloadMain() {
    engine::SceneManager::LoadSceneAsync("Main");
}

bool UI_VideoEveryXHours::UpdateUI(const engine::Json& reply) {
    // The gain field marks a server that has the offer. On false the first state simply leaves the
    // widget hidden, while OnClaimReply reports an error.
    if (!ReplyValue::Text(reply, "rv_xh_gain")) {
        SetNextVideoAvailable(false, 0);
        return false;
    }
    // A field that cannot be read falls back to a gain of 0, an offer that is not disabled and no
    // wait.
    rewardGain = ReplyValue::Int(reply, "rv_xh_gain").value_or(0);
    const bool disabled =
        ReplyValue::ParseBool(ReplyValue::Text(reply, "rv_xh_disable").value_or("")).value_or(false);
    const int seconds = ReplyValue::Int(reply, "rv_xh_sec").value_or(0);
    SetNextVideoAvailable(!disabled, seconds);
    return true;
}

void UI_VideoEveryXHours::SetNextVideoAvailable(bool videoAvailableToday, int secUntilNextOne) {
    // A wait of 3600 s gives false here and a countdown from 3600; a wait of 0 gives true.
    isAvailableNow = videoAvailableToday && secUntilNextOne <= 0;
    WriteTitle();
    if (videoAvailableToday) {
        // Set first even when there is no wait: OnTimerEnded replaces it with the other sprite.
        if (engine::Image* picture = image.get()) picture->set_sprite(spriteOff);
        if (Chrono* chrono = timer.get()) {
            chrono->SetSec(static_cast<float>(secUntilNextOne));
            chrono->SetCallback(true,
                                Chrono::CallbackEventHandler::Bind(this, &UI_VideoEveryXHours::OnTimerEnded));
            chrono->Go();
        } else if (secUntilNextOne <= 0) {
            // Without a timer nothing would call this, so an offer already due is opened directly.
            OnTimerEnded();
        }
        if (gameObject()->activeInHierarchy()) {
            std::string text = i18n::Translate("VIDEO_DISPO");
            // Recorded, so a later start that cancels every earlier reminder plants it again.
            if (secUntilNextOne > 0)
                DeviceLocalNotification::RecordPlanted(
                    ReminderKey, DateParser().UnixTimestampFromCurrentTime() + secUntilNextOne, text);
            else
                DeviceLocalNotification::ForgetPlanted(ReminderKey);
            // The record above takes a point in time, this call a delay: at 1000 with a wait of
            // 600 they get 1600 and 600. The text is moved only here, after the record has used
            // it.
            StartCoroutine(DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
                secUntilNextOne > 0, ReminderKey, secUntilNextOne, std::move(text), true, 1));
        }
    } else if (_displayState == DisplayStateAttribute::SHOWN) {
        Hide();
    }
    CheckAvailable();
}

void UI_VideoEveryXHours::WriteTitle() {
    if (engine::RichText* label = title.get())
        label->text = i18n::Translate(isAvailableNow ? "VIDEO_DISPO" : "VIDEO_PROCHAINE");
}

void UI_VideoEveryXHours::OnTimerEnded() {
    // Set before the title is written, because WriteTitle picks its text from it. Show at the end
    // brings back a widget that an earlier reply had hidden.
    isAvailableNow = true;
    WriteTitle();
    if (engine::Image* picture = image.get()) picture->set_sprite(spriteOn);
    Show();
}

void UI_VideoEveryXHours::PlayVideo() {
    // Asked again here, because the ad may have gone since the button was drawn.
    if (!isAvailableNow || !AdsService::GetInstance()->IsRewardingVideoAvailable()) {
        if (UI_Alert* alert = UI_Alert::Instance())
            alert->Display({}, i18n::Translate("VIDEO_PAS_ENCORE_DISPO"));
        return;
    }
    if (UI_Confirm* confirm = UI_Confirm::Instance())
        confirm->Display(Callback::Bind(this, &UI_VideoEveryXHours::SeeVideo), Callback(),
                         WithGain("VIDEO_REWARD_PROMPT", rewardGain), i18n::Translate("OUI"),
                         i18n::Translate("NON"));
}

void UI_VideoEveryXHours::SeeVideo() {
    // OnVideoResult measures the watch time from here, on a clock that does not depend on the
    // game's time scale.
    adStartTime = engine::Time::realtimeSinceStartup();
    if (Config* config = Config::GetInstance()) config->video_jour = false;
    engine::PlayerPrefs::SetInt(KorvPlayerPrefs::ADS_ALREADY_WATCHED, 1);
    AdsService* ads = AdsService::GetInstance();
    // Read once, so the tracked value and the decision agree. The ad may have gone while the
    // confirmation was open; the event is sent in that case too.
    const bool ready = ads->IsRewardingVideoAvailable();
    TrackingService::Instance()->TrackAd(TrackingService::AdPurpose::Rewarded,
                                         TrackingService::AdFormat::Video, Sender, ready);
    if (!ready) return;
    ads->PlayRewardingVideo(
        RewardingVideoAds::ResultCallback::Bind(this, &UI_VideoEveryXHours::OnVideoResult));
}

void UI_VideoEveryXHours::OnVideoResult(bool result) {
    if (result) {
        // Both counters grow only with a granted reward; a video closed early counts in neither.
        engine::PlayerPrefs::SetInt(KorvPlayerPrefs::ADS_TOTAL_COUNT,
                                    engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_TOTAL_COUNT, 0) + 1);
        engine::PlayerPrefs::SetInt(KorvPlayerPrefs::ADS_SESSION_COUNT,
                                    engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_SESSION_COUNT, 0) + 1);
    }
    // The whole seconds watched, as the fan-out defines the watch time, on purpose not the seconds
    // field of the elapsed time, which would report a 75 s video as 15 s.
    const int watched = static_cast<int>(engine::Time::realtimeSinceStartup() - adStartTime + 1e-4f);
    // Reported for both outcomes, so it has to stay ahead of the return on a false result.
    TrackingService::Instance()->TrackAdFinished(TrackingService::AdPurpose::Rewarded,
                                                 TrackingService::AdFormat::Video, Sender, result, watched,
                                                 rewardGain);
    // Only a granted reward is claimed: the claim would start the next wait for nothing.
    if (!result) return;
    Energie* energy = Energie::GetInstance();
    // Taken before the claim is posted, so ShowReward later gets the mark from before the server's
    // answer; -1 stands for no Energie.
    _rewardMark = energy ? energy->RewardMark() : -1;
    ServerRequest::VideoEveryXHours().Post(
        GetWWWCrypt::CallbackEventHandler::Bind(this, &UI_VideoEveryXHours::OnClaimReply),
        GetWWWCrypt::CallbackEventErrorHandler::Bind(this, &UI_VideoEveryXHours::OnServerError));
}

void UI_VideoEveryXHours::OnClaimReply(const engine::Json& reply) {
    UI_Alert* alert = UI_Alert::Instance();
    // This also starts the next countdown and renews rewardGain, so the amount in the alert below
    // comes from this reply.
    if (!UpdateUI(reply)) {
        if (alert)
            alert->Display(Callback::Bind(this, &UI_VideoEveryXHours::ReloadMain),
                           i18n::Translate("ERROR_CONNEXION_SERVER"));
        return;
    }
    if (alert)
        alert->Display(Callback::Bind(this, &UI_VideoEveryXHours::OnRewardOk),
                       WithGain("VOUS_AVEZ_GAGNE_X_ENERGIE", rewardGain));
}

void UI_VideoEveryXHours::OnRewardOk() {
    // Runs from the alert's callback, with the gain from the claim's reply and the mark taken
    // before it.
    if (Energie* energy = Energie::GetInstance()) energy->ShowReward(rewardGain, _rewardMark);
}
