#pragma once
// Splash-screen switcher: loads the next scene after a start delay, or at the first tap, each
// time followed by a stop delay for the splash's closing animation. It switches once.
#include <string>

#include "engine/FixedStep.h"
#include "framework/KorvMono.h"

// No scene of this game holds it: the game opens on its home scene, with no splash before it.
class AutoSwitchScene : public KorvMono {
public:
    std::string _nextScene = "Accueil_GDPR";
    float _startDelay = 2;
    float _stopDelay = 2;
    engine::Ref<KorvMono> _monoScriptForAnimation;
    float _playSince = 0;
    bool _startingNextScene = false;

    void Start() override;
    void Update() override;
    // The fixed-step callback: counts play time toward the start delay.
    void FixedUpdate();
    engine::Routine PlayNextScene();

private:
    engine::FixedStep _fixedStep;
};
