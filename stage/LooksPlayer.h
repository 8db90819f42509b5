#pragma once
// Blends the stage's two mood materials from the values they hold now to a mood of its list,
// once, or endlessly to a random one of the list in loop mode. The characters get half of
// every value. Only temperature, tint, sepia and contrast are written.
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "stage/LooksParameters.h"

class LooksController;

class LooksPlayer : public KorvMono {
public:
    static constexpr const char* ObjectName = "LooksPlayer";

    const LooksParameters& CurrentLook() const { return _currentLook; }
    // Loop off, list empty, time range (1, 1).
    void Reset();
    void SetController(LooksController* controller) { _controller = controller; }
    void SetTimeRange(float time) { _timeRange = {time, time}; }
    void SetTimeRange(engine::Vector2 timeRange) { _timeRange = timeRange; }
    void SetLoopMode(bool loop) { _loopMode = loop; }
    void AddMood(LooksParameters looks) { _looksList.push_back(std::move(looks)); }
    void AddMoods(std::vector<LooksParameters> looks) { _looksList = std::move(looks); }
    // Stops a running blend and starts anew from the current values.
    void Play();
    // "neutral", the five values of the background material (0 without it), opacity 1.
    LooksParameters GetCurrentParameters() const;
    // A uniformly random entry; the neutral look for an empty list.
    LooksParameters GetRandomParameters() const;
    // `value` on the background material, half of it on the characters material.
    void MaterialsSetFloat(const std::string& parameterName, float value);

    // Whether a blend is under way, and towards what (for whoever shows the stage).
    bool Blending() const { return _blending; }
    const std::optional<LooksParameters>& Target() const { return _target; }

    engine::Ref<LooksController> _controller;
    std::vector<LooksParameters> _looksList;
    engine::Vector2 _timeRange{1, 1};
    bool _loopMode = false;
    LooksParameters _currentLook = LooksParameters::Default();

    void Awake() override;

private:
    engine::Routine Blend();
    bool _blending = false;
    std::optional<LooksParameters> _target;
};
