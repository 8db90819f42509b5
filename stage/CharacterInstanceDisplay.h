#pragma once
// Draws a character's layers and carries the speaking highlight: the speaker grows to 1.02 times
// its size, a listener turns grey (0.7), each over 0.3 s. The scale acts on the character object,
// inside the root that carries the zoom scale; the colour on the renderers of the layer shown.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "framework/KorvMono.h"
#include "stage/CharacterSpeakingState.h"
#include "stage/SceneryParameters.h"

class CharacterInstance;

class CharacterInstanceDisplay : public KorvMono {
public:
    static const engine::Color _nonSpeakingColor;

    virtual void Init() = 0;
    virtual void ShowLayer(std::string expression) = 0;
    virtual void HideAllLayers() = 0;
    virtual std::vector<std::string> GetLayersSorted(DisplayLayerSortingOrder sortingOrder);
    virtual void NextLayer(DisplayLayerSortingOrder sortingOrder);
    virtual void PreviousLayer(DisplayLayerSortingOrder sortingOrder);

    CharacterInstance* GetCharacterInstance() const { return _characterInstance.get(); }
    // A present owner also gives its transform.
    void SetCharacterInstance(CharacterInstance* owner);
    // A copy of the owner's slot; the empty slot without an owner.
    SceneryParameters GetSceneryParameters() const;

    // Stores the state and restarts both transitions.
    void SetSpeakingState(CharacterSpeakingState state);
    CharacterSpeakingState SpeakingState() const { return _speakingState; }
    engine::Vector3 GetScaleBasedOnSpeakingState() const;
    engine::Color GetColorBasedOnSpeakingState() const;
    void SetColor(engine::Color color);
    // Adds the owner's zoom sorting offset to the renderers shown (taken off again on hide).
    void UpdateSortingOrder();

    engine::Ref<CharacterInstance> _characterInstance;
    engine::Ref<engine::Transform> _tr;
    int _sortingOrderOffset = 0;
    engine::Color _currentColor = engine::Color::white();
    std::vector<engine::Ref<engine::SpriteRenderer>> _currentLayerRenderers;
    float _displayStateTransitionScale = 1.02f;
    float _displayStateTransitionTime = 0.3f;
    bool _coroutineScaleFadingState = false;
    CharacterSpeakingState _speakingState = CharacterSpeakingState::NOT_SPEAKING;
    // The state was set at least once: until then a display is NOT_SPEAKING yet shows white.
    bool _speakingStateSet = false;

private:
    engine::Routine ScaleTransition();
    engine::Routine ColorTransition();
};
