#pragma once
// The energy counters of the story header and the shop: "energy/max" and "+bonus", counting
// towards new values by 5 % of the gap a step (rounded up) until within 9 (energy) or 49
// (bonus), then snapping. An empty counter shows red bold, a positive bonus green bold.
#include <string>

#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class Energie;

class HUDEnergyWidget : public KorvUI {
public:
    engine::Ref<engine::RichText> energyLabel;
    engine::Ref<engine::RichText> energyBonusLabel;
    engine::Ref<Energie> energyScript;
    int energyDisplayed = -1;
    int energyBonusDisplayed = -1;
    float lerpSpeed = 0.05f;
    bool energyReached = false;
    bool energyBonusReached = false;

    // Counting towards their values, or showing none yet: the server's first figures are still
    // to come.
    bool CountersSettling() const override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Step();
    void UpdateEnergyLabel();
    void UpdateEnergyBonusLabel();
    std::string _energyText;
    std::string _bonusText;
};
