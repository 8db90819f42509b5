#pragma once
// A secret rhythm of taps on its object opens the object's picture (its ClickToZoom), once.
// Taps come in groups: a group is judged pauseBetweenSequence after its first tap and must hold
// exactly its entry of `sequence`; more taps inside the window, or a group still unmatched
// pauseBeforeEnd after its first tap, start the rhythm over.
#include <vector>

#include "engine/EventSystem.h"
#include "framework/KorvMono.h"

class EasterEgg : public KorvMono, public engine::IPointerClickHandler {
public:
    float ElapseTime = 0;
    int nbClick = 0;
    int step = 0;
    std::vector<int> sequence;
    float pauseBetweenSequence = 1;
    float pauseBeforeEnd = 3;
    bool already = false;

    void OnPointerClick(const engine::PointerEventData& eventData) override;
    void Update() override;

private:
    bool StepInside() const { return step >= 0 && static_cast<size_t>(step) < sequence.size(); }
    void ResetRhythm() { step = 0, ElapseTime = 0, nbClick = 0; }
};
