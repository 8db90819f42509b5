/*
 * Moves the two energy counters towards the figures held by Energie, one step per frame. Step
 * finds that object, subscribes to its change event and calls a label's update while its shown
 * figure differs from the target or has not settled. The event also calls the energy update
 * directly, so that counter can take an extra step between frames.
 */
#include "economy/HUDEnergyWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "player/Energie.h"

namespace {
using Handler = engine::Delegate<void()>;

// One step towards `target`: `speed` of the gap, rounded up, counted in whole numbers so that
// figures up to the largest the server sends step exactly (a float holds whole numbers only up
// to 2^24) and the gap from -1 to the largest figure does not overflow.
int Next(int shown, int target, float speed) {
    constexpr std::int64_t kScale = 1'000'000;
    // Rounding to millionths drops the float's error: 0.05f becomes exactly 50000.
    const auto perScale = static_cast<std::int64_t>(std::llround(static_cast<double>(speed) * kScale));
    // From 0 to 101 this is 5050000: 5 whole steps and a remainder, so the counter moves by 6.
    // From 101 to 0 the step is -5.
    const std::int64_t scaled = (static_cast<std::int64_t>(target) - shown) * perScale;
    // Rounded towards plus infinity on both sides of zero.
    const std::int64_t step = scaled / kScale + (scaled % kScale > 0 ? 1 : 0);
    // A speed above 1 can overshoot the target, so the sum is clamped before it is narrowed to
    // int.
    return static_cast<int>(std::clamp<std::int64_t>(shown + step, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

bool HUDEnergyWidget::CountersSettling() const {
    const Energie* energy = energyScript.get();
    return !energy || energy->RewardMark() == 0 || !energyReached || !energyBonusReached;
}

void HUDEnergyWidget::Awake() {
    KorvUI::Awake();
    Step();
}

void HUDEnergyWidget::Update() {
    KorvUI::Update();
    Step();
}

void HUDEnergyWidget::OnDestroy() {
    // The event would otherwise keep a handler bound to a destroyed widget.
    if (energyScript)
        energyScript->OnEnergyValuesChangedEvent -= Handler::Bind(this, &HUDEnergyWidget::UpdateEnergyLabel);
    KorvUI::OnDestroy();
}

void HUDEnergyWidget::Step() {
    // The energy object may appear after this widget, so each step looks again until it is found;
    // holding it then prevents a second subscription.
    if (!energyScript) {
        if (Energie* energy = Energie::GetInstance()) {
            energyScript = energy;
            energy->OnEnergyValuesChangedEvent += Handler::Bind(this, &HUDEnergyWidget::UpdateEnergyLabel);
        }
    }
    Energie* energy = energyScript.get();
    if (!energy) return;
    // Only the current figure is compared here. A changed maximum alone reaches the label through
    // the event.
    if (energyLabel && (energyDisplayed != energy->CurrentEnergy() || !energyReached)) UpdateEnergyLabel();
    if (energyBonusLabel && (energyBonusDisplayed != energy->CurrentEnergyBonus() || !energyBonusReached))
        UpdateEnergyBonusLabel();
}

void HUDEnergyWidget::UpdateEnergyLabel() {
    Energie* energy = energyScript.get();
    if (!energy || !energyLabel) return;
    energyReached = false;
    const int target = energy->CurrentEnergy();
    int next = Next(energyDisplayed, target, lerpSpeed);
    // Counting from 110 to 120, the step is 1 and 9 remain, so 120 shows at once. The difference
    // is signed: a fall from 100 to 40 also lands in one step. The 64-bit type keeps the
    // subtraction from overflowing.
    if (static_cast<std::int64_t>(target) - next <= 9) {
        next = target;
        energyReached = true;
    }
    energyDisplayed = next;
    _energyText.clear();
    if (next == 0)
        _energyText.append("<color=#FF0000><b>").append(std::to_string(next)).append("</color></b>");
    else
        _energyText.append(std::to_string(next));
    _energyText.append("/").append(std::to_string(energy->MaxEnergy()));
    energyLabel->text = _energyText;
}

void HUDEnergyWidget::UpdateEnergyBonusLabel() {
    Energie* energy = energyScript.get();
    if (!energy || !energyBonusLabel) return;
    energyBonusReached = false;
    const int target = energy->CurrentEnergyBonus();
    int next = Next(energyBonusDisplayed, target, lerpSpeed);
    // From the initial -1 to a bonus of 40, the step reaches 2 and 38 remain, so 40 shows
    // immediately.
    if (static_cast<std::int64_t>(target) - next < 50) {
        next = target;
        energyBonusReached = true;
    }
    energyBonusDisplayed = next;
    _bonusText.clear();
    if (next > 0)
        _bonusText.append("<color=#00FF00><b>+").append(std::to_string(next)).append("</color></b>");
    else
        _bonusText.append("+").append(std::to_string(next));
    energyBonusLabel->text = _bonusText;
}
