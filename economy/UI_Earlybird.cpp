/*
 * Turns a server reply into a countdown. The reply handler saves the end time and bought flag
 * under the save's id, works out the seconds left and plans the reminder. From then on Update
 * subtracts frame time and decides whether the offer button shows, while Show and Hide keep the
 * back key and the selection in step with the popup.
 */
#include "economy/UI_Earlybird.h"

#include "engine/EventSystem.h"
#include "engine/Time.h"
#include "framework/KorvCoroutine.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/ReadableTime.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_Earlybird> UI_Earlybird::Instance;

namespace {
const std::string& SaveId() {
    return SavesManager::Instance()->GetSaveId();
}

void Select(engine::GameObject* go) {
    engine::EventSystem::SetSelectedGameObject(go);
}
}  // namespace

void UI_Earlybird::Awake() {
    KorvUI::Awake();
    Instance = this;
}

void UI_Earlybird::OnDestroy() {
    // Another instance may have woken since; clearing without this test would drop it.
    if (Instance.get() == this) Instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_Earlybird::Start() {
    KorvUI::Start();
    // The time left is not restored here: it has to come from a reply, which carries the server's
    // current time.
    end = SavesManager::GetSaveInt(SaveId(), EARLYBIRD_END, 0, true);
    alreadyBought = SavesManager::GetSaveInt(SaveId(), EARLYBIRD_ALREADY, 0, true) == 1;
}

bool UI_Earlybird::GameButtonEnabled() const {
    return gameEarlyBirdButton && gameEarlyBirdButton->DisplayState() == DisplayStateAttribute::SHOWN;
}

void UI_Earlybird::ShowGameButton(bool show) {
    // Acts only on a change of state, because Update calls this every frame.
    if (!gameEarlyBirdButton || GameButtonEnabled() == show) return;
    if (show)
        gameEarlyBirdButton->Show();
    else
        gameEarlyBirdButton->Hide();
}

void UI_Earlybird::CallbackGetServerPromo(const engine::Json& reply) {
    auto promo = ReplyValue::Text(reply, "promo");
    if (!promo || ReplyValue::ParseBool(*promo) != true) return;
    auto fin = ReplyValue::Int(reply, "fin");
    if (!fin) return;
    // Read before the new end is saved below: comparing the two tells a repeated offer from a new
    // one.
    const int32_t storedEnd = SavesManager::GetSaveInt(SaveId(), EARLYBIRD_END, 0, true);
    const bool storedBought = SavesManager::GetSaveInt(SaveId(), EARLYBIRD_ALREADY, 0, true) == 1;
    end = *fin;
    auto timestamp = ReplyValue::Int(reply, "timestamp");
    if (!timestamp) return;
    // Both times come from the reply, so a wrong device clock does not shift the countdown. With
    // an end of 1000000 and a timestamp of 900000, 100000 seconds remain.
    timeRemaining = static_cast<float>(static_cast<int64_t>(end) - *timestamp);
    // The offer the player already bought, sent again: it stays bought, with no reminder.
    if ((alreadyBought || storedBought) && end == storedEnd) {
        alreadyBought = true;
        return;
    }
    SavesManager::SetSaveInt(SaveId(), EARLYBIRD_END, end);
    SavesManager::SetSaveInt(SaveId(), EARLYBIRD_ALREADY, 0);
    alreadyBought = false;
    // Every reply carries the offer: its reminder is replaced only when the end moves, not set
    // again (cancelling the one before) at each reply.
    const std::string reminderKey = SavesManager::SaveKey(SaveId(), EARLYBIRD_NOTIF);
    // The first test covers a reminder set during this run, the second one from an earlier run,
    // looked up through the number stored under the reminder's key.
    const bool reminderSet =
        end == _reminderEnd ||
        (end == storedEnd && DeviceLocalNotification::GetNotif(MyPlayerPrefs::GetInt(reminderKey, 0)));
    // With 100000 s left the reminder is due in 13600 s; at 86400 s or less its moment has passed
    // and none is set.
    if (timeRemaining > ReminderBeforeEnd && !reminderSet) {
        _reminderEnd = end;
        KorvCoroutine::Start(DeviceLocalNotification::LocalScheduleWithAutoCancellingFromPlayerPrefs(
            true, reminderKey, static_cast<int>(timeRemaining) - ReminderBeforeEnd,
            i18n::Translate("PROMO_24H"), true, 1));
    }
    if (timeRemaining > 0) ShowGameButton(true);
}

void UI_Earlybird::Update() {
    KorvUI::Update();
    // Tested every frame, so a purchase reported through SetAlreadyBought removes the button at
    // the next update.
    if (alreadyBought) {
        ShowGameButton(false);
        return;
    }
    timeRemaining -= engine::Time::deltaTime;
    ShowGameButton(timeRemaining > 0);
    if (chronoText) chronoText->text = ReadableTime::SecondesToReadableTime(timeRemaining, true);
}

void UI_Earlybird::Show() {
    if (!alreadyBought) {
        BackButton::Register(BackButton::BackButtonCallback::Bind(this, &UI_Earlybird::Hide));
        Select(priceButton.get());
    }
    KorvUI::Show();
}

void UI_Earlybird::Hide() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &UI_Earlybird::Hide));
    Select(gameEarlyBirdButton ? gameEarlyBirdButton->gameObject() : nullptr);
    KorvUI::Hide();
}

void UI_Earlybird::Toggle() {
    if (DisplayState() == DisplayStateAttribute::SHOWN)
        Hide();
    else
        Show();
}
