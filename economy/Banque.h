#pragma once
// The shop. Least form for now: the energy tiers read from game-server replies; the store,
// the catalogue and purchases come with the economy.
#include <array>
#include <cstdint>

#include "engine/Json.h"
#include "framework/KorvMono.h"

class Banque : public KorvMono {
public:
    static engine::Ref<Banque> Instance;

    // Energy amounts of tiers 0 to 7; all 0 until a tier reply.
    std::array<int32_t, 8> PaliersNumbers{};
    // Energy of the early-bird offer.
    int32_t palierNumberEarlyBird = 0;
    bool PaliersInitialized = false;

    int32_t PalierNumberEarlyBird() const { return palierNumberEarlyBird; }

    // "palier_early", then "palier0", "palier1"... up to the first missing key.
    void CallbackGetBanquePaliers(const engine::Json& reply);

    void Awake() override;
};
