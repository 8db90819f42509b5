#pragma once
// A particle effect (rain, fog, dust, godrays...): the template's particle system scaled by
// the effect's speed, density and colour, placed and layered by its parameters; the density
// follows the graphics quality. Its exit stops emission and lets the particles live out.
#include "engine/ParticleSystem.h"
#include "stage/FXInstance.h"

class FXParticles : public FXInstance {
public:
    bool _deactivateOnFinished = false;
    engine::Ref<engine::ParticleSystem> _particleSystem;
    float _defaultDensity = 50;
    float _defaultSpeedMin = 0;
    float _defaultSpeedMax = 0;
    engine::Color _defaultColor = engine::Color::white();
    float _qualityMultiplier = 1;

    // Density factor of a quality: AUTO 1, LOW 0, MEDIUM 0.35, HIGH 1.
    static float QualityMultiplier(PerformanceQuality quality);

    void Destroy() override;
    void ApplyParameters() override;
    void Awake() override;
    void OnEnable() override;
};
