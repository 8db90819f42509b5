#pragma once
// The bonus label of a shop row: how much more energy per unit of money the row gives than
// tier 1, tried three times, then once after each wait of 1 s, 1.5 s, 2.25 s...
#include <cstdint>
#include <string>

#include "engine/RichText.h"
#include "framework/KorvMono.h"

class DisplayInAppEnergieBonus : public KorvMono {
public:
    int32_t palier = 0;  // -1: the early-bird offer
    std::string productId;
    bool mStarted = false;
    int32_t TryMax = 3;
    bool TryResetInProgress = false;
    float waitSec = 1;
    engine::Ref<engine::RichText> label;

    // "+9%", "+-5%", "+ %" above 150; empty when the data is not ready.
    static std::string BonusText(int32_t energy, float price, int32_t tier1Energy, float tier1Price);

    void Awake() override;
    void Update() override;

private:
    bool TryWrite();
    engine::Routine ResetMaxTry();
    bool _loggedOutOfRange = false;
};
