#pragma once
// The three labels of a shop row: the energy of a tier (with its promotion form), how much more
// energy per unit of money the row gives than tier 1, and the store's price. Their data comes
// late (store start, prices, the server's tiers), so each spends a budget of three tries, then
// waits 1 s, 1.5 s, 2.25 s... for one more try each time.
#include <cstdint>
#include <string>

#include "engine/RichText.h"
#include "framework/KorvMono.h"
#include "ui/toolkit/KorvUI.h"

class DisplayInAppEnergie : public KorvUI {
public:
    int32_t palier = 0;  // 0 to 7; negative: the early-bird offer
    bool started = false;
    int32_t tryMaxCount = 3;
    bool tryResetInProgress = false;
    float waitSeconds = 1;
    engine::Ref<engine::RichText> label;

    void ManualUpdate() override;
    void OnParentShowEventHandler(KorvUI* parent) override;
    void Awake() override;

    // The text for the current tiers and promotion; empty when it cannot be written yet.
    std::string BuildText();

private:
    engine::Routine ResetMaxTry();
    bool _loggedOutOfRange = false;
};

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

class DisplayInAppPrice : public KorvMono {
public:
    std::string productKey;
    bool started = false;
    int32_t tryMaxCount = 3;
    bool tryResetInProgress = false;
    float waitSec = 1;
    engine::Ref<engine::RichText> label;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine ResetMaxTry();
};
