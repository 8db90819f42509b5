#pragma once
// A stand-alone countdown label: the time left, every frame; once it is up the label's parent
// (its banner) is switched off.
#include "engine/Behaviour.h"
#include "engine/RichText.h"

class TimerText : public engine::Behaviour {
public:
    float secondesAvantFin = 0;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RichText> _label;
};
