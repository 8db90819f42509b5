#pragma once
// The early-bird offer's popup: a time-limited energy pack the game server opens with an end
// time. It keeps the end time and the bought flag per save, counts the time left down every
// frame, shows the in-game offer button while time remains and the offer is not bought, and
// schedules a reminder a day before the end, once per offer end.
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_Earlybird : public KorvUI {
public:
    static constexpr const char* EARLYBIRD_END = "earlybird_fin";
    static constexpr const char* EARLYBIRD_ALREADY = "earlybird_already";
    static constexpr const char* EARLYBIRD_NOTIF = "earlybird_notif";
    static constexpr int ReminderBeforeEnd = 86400;

    static engine::Ref<UI_Earlybird> Instance;

    float timeRemaining = 0;
    engine::Ref<engine::RichText> chronoText;
    engine::Ref<KorvUI> gameEarlyBirdButton;
    engine::Ref<engine::GameObject> priceButton;
    bool alreadyBought = false;
    int32_t end = 0;  // server time, seconds since 1970

    bool AlreadyBought() const { return alreadyBought; }
    void SetAlreadyBought(bool value) { alreadyBought = value; }
    bool GameButtonEnabled() const;

    // When "promo" reads as true and "fin" and "timestamp" are whole numbers, opens the offer.
    void CallbackGetServerPromo(const engine::Json& reply);

    void Show() override;
    void Hide() override;
    void Toggle();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowGameButton(bool show);
    int32_t _reminderEnd = 0;  // the offer end this run set a reminder for
};
