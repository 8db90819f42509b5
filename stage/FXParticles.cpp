/*
 * Drives a particle effect by scaling its template's own values. Awake stores the particle
 * system's starting speed, rate and colour; ApplyParameters then derives the live values from
 * these, the text parameters and the quality, both for new parameters and on a quality change.
 * Destroy turns the emission rate to zero and leaves the object in place for one particle
 * lifetime.
 */
#include "stage/FXParticles.h"

#include <algorithm>

#include "engine/DelayedCall.h"
#include "framework/ConfigSettings.h"
#include "framework/Performance.h"

float FXParticles::QualityMultiplier(PerformanceQuality quality) {
    switch (quality) {
        case PerformanceQuality::LOW:
            return 0;
        case PerformanceQuality::MEDIUM:
            return 0.35f;
        case PerformanceQuality::AUTO:
        case PerformanceQuality::HIGH:
            break;
    }
    return 1;
}

void FXParticles::Awake() {
    FXInstance::Awake();
    auto settings = ConfigSettings::Settings();
    if (settings && !settings->useFX) gameObject()->SetActive(false);
    _particleSystem = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    // Read once, before ApplyParameters first writes to the system. Scaling from these values
    // keeps speed=2 at twice the template however often it is applied.
    if (engine::ParticleSystem* system = _particleSystem.get()) {
        _defaultSpeedMin = system->main.startSpeed.constantMin;
        _defaultSpeedMax = system->main.startSpeed.constantMax;
        _defaultDensity = system->emission.rateOverTime.constant;
        _defaultColor = system->main.startColor;
    }
}

void FXParticles::OnEnable() {
    FXInstance::OnEnable();
    if (!_deactivateOnFinished || !_particleSystem) return;
    // The last particle may start at the very end of the duration and live the longest lifetime: 2
    // and 3 seconds give 5.
    const float seconds = _particleSystem->main.duration + _particleSystem->main.startLifetime.constantMax;
    engine::DelayedCall::Call(this, seconds, [go = engine::Ref<engine::GameObject>(gameObject())] {
        if (go) go->SetActive(false);
    });
}

void FXParticles::ApplyParameters() {
    engine::ParticleSystem* system = _particleSystem.get();
    if (!system) return;
    Performance* performance = Performance::Instance();
    _currentQuality = performance->Quality();
    _qualityMultiplier = QualityMultiplier(_currentQuality);

    const float speed = GetFloatParameter("speed", 1);
    const float density = GetFloatParameter("density", 1);
    const std::optional<std::string> layer = GetStringParameter("layer");
    const engine::Color color = GetColorParameter("color", _defaultColor);
    const engine::Vector3 position = GetVector3Parameter("position");

    _currentParameters.speed = speed;
    _currentParameters.density = density;
    _currentParameters.layer = layer;
    // Recorded against white, the unset value of FXParameters, so that a template's own colour is
    // not listed as a parameter.
    _currentParameters.color = GetColorParameter("color", engine::Color::white());
    _currentParameters.position = position;

    transform()->localPosition = position;
    system->main.startSpeed.mode = engine::MinMaxCurve::Mode::TwoConstants;
    system->main.startSpeed.constantMin = speed * _defaultSpeedMin;
    system->main.startSpeed.constantMax = speed * _defaultSpeedMax;
    system->main.startColor = color;

    // Density 2 at MEDIUM on a template rate of 10 gives 2 * 0.35 * 10 = 7. A template rate of 0
    // would swallow the factors, so their product, unless it is 1, becomes the rate itself: here
    // 0.7.
    float rate = density * _qualityMultiplier * _defaultDensity;
    if (_defaultDensity == 0 && density * _qualityMultiplier != 1) rate = density * _qualityMultiplier;
    system->emission.rateOverTime = engine::MinMaxCurve(rate);
    for (auto& burst : system->emission.bursts) burst.count = engine::MinMaxCurve(rate);

    if (auto* renderer = system->gameObject()->GetComponent<engine::ParticleSystemRenderer>())
        renderer->sortingLayerName = GetLayerSorting(layer);
}

void FXParticles::Destroy() {
    engine::ParticleSystem* system = _particleSystem.get();
    if (!system) {
        FXInstance::Destroy();
        return;
    }
    _exiting = true;
    auto& rate = system->emission.rateOverTime;
    rate.constant = rate.constantMin = rate.constantMax = 0;
    const auto& lifetime = system->main.startLifetime;
    // Which field holds the lifetime depends on the curve's mode, so the larger one sets the
    // delay.
    engine::Object::Destroy(gameObject(), std::max(lifetime.constant, lifetime.constantMax));
}
