#pragma once
// The energy label of a shop row: a tier's amount, with its promotion form, or the early-bird
// amount for a negative tier. Its data comes late (store start, the server's tiers), so it
// spends a budget of three tries, then waits 1 s, 1.5 s, 2.25 s... for one more try each time.
// It is written again at every showing of the shop.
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
