#pragma once
// The early-bird promotion popup. Least form for now: applying an offer reply (end time, time
// left, per-save state); the popup, its button and its reminder come with the economy.
#include <cstdint>

#include "engine/Json.h"
#include "framework/KorvMono.h"

class UI_Earlybird : public KorvMono {
public:
    static constexpr const char* EARLYBIRD_END = "earlybird_fin";
    static constexpr const char* EARLYBIRD_ALREADY = "earlybird_already";

    static engine::Ref<UI_Earlybird> Instance;

    float timeRemaining = 0;
    bool alreadyBought = false;
    int32_t end = 0;  // server time, seconds since 1970

    bool AlreadyBought() const { return alreadyBought; }

    // When "promo" reads as true and "fin" and "timestamp" are whole numbers, opens the offer.
    void CallbackGetServerPromo(const engine::Json& reply);

    void Awake() override;
};
