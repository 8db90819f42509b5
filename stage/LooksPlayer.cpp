/*
 * Runs the blend as a coroutine that reads its start values back from the background material, so
 * a new mood can take over from a half-finished one without a jump. The controller sets range,
 * loop mode and list before calling Play; the coroutine picks a target from the list, eases
 * towards it frame by frame and finally writes the exact target.
 */
#include "stage/LooksPlayer.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "stage/CubicBezierCurve.h"
#include "stage/LooksController.h"

namespace {
constexpr const char* kBlendRoutine = "Blend";
// Many small float steps can add up to just under 1; this margin avoids one more frame of blending
// for the remainder.
constexpr float kEndEpsilon = 1e-5f;
// The order must match the index cases in Value, since the blend loops use one index for both.
constexpr const char* kBlendedFloats[] = {"_Temperature", "_TintFloat", "_Sepia", "_Contrast"};

float Value(const LooksParameters& looks, int index) {
    switch (index) {
        case 0:
            return looks.colorTemperature;
        case 1:
            return looks.tint;
        case 2:
            return looks.sepia;
        default:
            return looks.contrast;
    }
}
}  // namespace

void LooksPlayer::Awake() {
    KorvMono::Awake();
    _looksList.clear();
}

void LooksPlayer::Reset() {
    _loopMode = false;
    _looksList.clear();
    _timeRange = {1, 1};
}

void LooksPlayer::Play() {
    StopCoroutine(kBlendRoutine);
    // A blend stopped midway never reaches the line that clears this flag.
    _blending = false;
    StartCoroutine(kBlendRoutine, Blend());
}

LooksParameters LooksPlayer::GetCurrentParameters() const {
    LooksParameters current = LooksParameters::Default();
    LooksController* controller = _controller.get();
    if (!controller || !controller->_backgroundMaterial) return current;
    const engine::Material& m = *controller->_backgroundMaterial;
    current.colorTemperature = m.GetFloat("_Temperature");
    current.tint = m.GetFloat("_TintFloat");
    current.sepia = m.GetFloat("_Sepia");
    current.contrast = m.GetFloat("_Contrast");
    current.saturation = m.GetFloat("_Saturation");
    return current;
}

LooksParameters LooksPlayer::GetRandomParameters() const {
    if (_looksList.empty()) return LooksParameters::Default();
    // The integer Range has to exclude its upper bound, or the index could run past the end.
    return _looksList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_looksList.size())))];
}

void LooksPlayer::MaterialsSetFloat(const std::string& parameterName, float value) {
    LooksController* controller = _controller.get();
    if (!controller) return;
    if (controller->_backgroundMaterial) controller->_backgroundMaterial->SetFloat(parameterName, value);
    if (controller->_charactersMaterial)
        controller->_charactersMaterial->SetFloat(parameterName, value * 0.5f);
}

engine::Routine LooksPlayer::Blend() {
    do {
        // Also keeps loop mode from spinning: with a (0, 0) range this is the only wait in the
        // loop.
        co_await engine::NextFrame{};
        const LooksParameters target = GetRandomParameters();
        // The material already holds values multiplied by an opacity, so the start look carries
        // opacity 1 and is not scaled a second time. Warm at 50% left a temperature of 0.05, and
        // the next blend starts from 0.05.
        const LooksParameters start = GetCurrentParameters();
        _target = target;
        if (!(_timeRange.x == 0 && _timeRange.y == 0)) {
            _blending = true;
            float t = 0;
            while (t + kEndEpsilon < 1) {
                const float e = CubicBezierCurve::EaseInOutWeight(t);
                for (int i = 0; i < 4; ++i)
                    MaterialsSetFloat(kBlendedFloats[i], engine::Lerp(Value(start, i) * start.opacity,
                                                                      Value(target, i) * target.opacity, e));
                co_await engine::NextFrame{};
                // Each frame's step takes a duration drawn anew; one of 0 or less ends the blend.
                const float duration = engine::Random::Range(_timeRange.x, _timeRange.y);
                // With a frame of 0.02 s and a drawn duration of 2 s, t grows by 0.01, which takes
                // about 100 frames.
                t = duration > 0 ? t + engine::Time::deltaTime / duration : 1;
            }
        }
        // The loop stops before writing weight 1, so the exact target is set here; this is also
        // the whole effect when the range is (0, 0).
        for (int i = 0; i < 4; ++i) MaterialsSetFloat(kBlendedFloats[i], Value(target, i) * target.opacity);
        _currentLook = target;
        _blending = false;
    } while (_loopMode);
}
