/*
 * Runs the speaking highlight that the character displays share. A state change stops both
 * transitions and starts them afresh, and each then moves frame by frame to the target that the
 * stored state gives. The scale goes to the owner's transform, the colour to
 * _currentLayerRenderers, which the subclasses fill, so an owner has to be set and a layer
 * collected before a highlight can be seen. Sorting and stepping through layers are empty defaults
 * for subclasses to override.
 */
#include "stage/CharacterInstanceDisplay.h"

#include "engine/Time.h"
#include "stage/CharacterInstance.h"

const engine::Color CharacterInstanceDisplay::_nonSpeakingColor{0.7f, 0.7f, 0.7f, 1};

namespace {
constexpr const char* kScaleRoutine = "ScaleTransition";
constexpr const char* kColorRoutine = "ColorTransition";
// Both transitions start this long after the state changed.
constexpr float kTransitionDelay = 0.01f;

engine::Color Blend(const engine::Color& a, const engine::Color& b, float t) {
    return {engine::Lerp(a.r, b.r, t), engine::Lerp(a.g, b.g, t), engine::Lerp(a.b, b.b, t),
            engine::Lerp(a.a, b.a, t)};
}
}  // namespace

std::vector<std::string> CharacterInstanceDisplay::GetLayersSorted(DisplayLayerSortingOrder) {
    return {};
}

void CharacterInstanceDisplay::NextLayer(DisplayLayerSortingOrder) {}

void CharacterInstanceDisplay::PreviousLayer(DisplayLayerSortingOrder) {}

void CharacterInstanceDisplay::SetCharacterInstance(CharacterInstance* owner) {
    _characterInstance = owner;
    if (owner) _tr = owner->transform();
}

SceneryParameters CharacterInstanceDisplay::GetSceneryParameters() const {
    CharacterInstance* owner = _characterInstance.get();
    return owner ? owner->GetSceneryParameters() : SceneryParameters::Empty;
}

void CharacterInstanceDisplay::SetSpeakingState(CharacterSpeakingState state) {
    _speakingState = state;
    _speakingStateSet = true;
    // Stopped before the restart, else an old routine and a new one would both write the scale or
    // colour in the same frames.
    StopCoroutine(kScaleRoutine);
    StopCoroutine(kColorRoutine);
    // A stopped routine never reaches its own last line, so the flag is cleared here.
    _coroutineScaleFadingState = false;
    StartCoroutine(kScaleRoutine, ScaleTransition());
    StartCoroutine(kColorRoutine, ColorTransition());
}

engine::Vector3 CharacterInstanceDisplay::GetScaleBasedOnSpeakingState() const {
    if (_speakingState == CharacterSpeakingState::SPEAKING)
        return {_displayStateTransitionScale, _displayStateTransitionScale, _displayStateTransitionScale};
    return engine::Vector3::one();
}

engine::Color CharacterInstanceDisplay::GetColorBasedOnSpeakingState() const {
    // IDLE shares white with SPEAKING here and the plain scale with NOT_SPEAKING above, which
    // makes it the neutral state.
    return _speakingState == CharacterSpeakingState::NOT_SPEAKING ? _nonSpeakingColor
                                                                  : engine::Color::white();
}

void CharacterInstanceDisplay::SetColor(engine::Color color) {
    for (auto& renderer : _currentLayerRenderers)
        if (renderer) renderer->color = color;
}

void CharacterInstanceDisplay::UpdateSortingOrder() {
    CharacterInstance* owner = _characterInstance.get();
    if (_currentLayerRenderers.empty() || !owner) return;
    // Kept in the member so that hiding takes off the amount added here, even when the owner has
    // been given another slot since.
    _sortingOrderOffset = owner->GetSceneryParameters().GetZoomParameters().SortingOrderOffset();
    if (_sortingOrderOffset == 0) return;
    for (auto& renderer : _currentLayerRenderers)
        if (renderer) renderer->sortingOrder += _sortingOrderOffset;
}

engine::Routine CharacterInstanceDisplay::ScaleTransition() {
    _coroutineScaleFadingState = true;
    co_await engine::WaitForSeconds{kTransitionDelay};
    const engine::Vector3 target = GetScaleBasedOnSpeakingState();
    const engine::Vector3 start = _tr ? _tr->localScale : engine::Vector3::one();
    float t = 0;
    // With frames of 0.15 s and a growth from 1 to 1.02, t runs 0, 0.5, 1: the loop writes 1 and
    // 1.01 and ends.
    while (t < 1) {
        if (!_tr) break;  // the character went while it grew
        _tr->localScale = start + (target - start) * t;
        t += engine::Time::deltaTime / _displayStateTransitionTime;
        co_await engine::NextFrame{};
    }
    // The loop stops before it writes t = 1, so the exact target is set here.
    if (_tr) _tr->localScale = target;
    _coroutineScaleFadingState = false;
}

engine::Routine CharacterInstanceDisplay::ColorTransition() {
    if (_currentLayerRenderers.empty()) co_return;
    co_await engine::WaitForSeconds{kTransitionDelay};
    const engine::Color target = GetColorBasedOnSpeakingState();
    const engine::Color start = _currentColor;
    float t = 0;
    while (t < 1) {
        SetColor(Blend(start, target, t > 1 ? 1 : t));
        t += engine::Time::deltaTime / _displayStateTransitionTime;
        co_await engine::NextFrame{};
    }
    engine::SpriteRenderer* first =
        _currentLayerRenderers.empty() ? nullptr : _currentLayerRenderers[0].get();
    if (!first || first->color != target) SetColor(target);
    // Remembered as the start of the next fade and as the colour for a legacy layer shown later.
    _currentColor = target;
}
