#pragma once
// One playing sound of the stage, built from its template under "Sounds/": it owns the audio
// source of its object, fades in to half the slot's volume, fades a one-shot out from 90 % of
// its clip, and fades out before it is removed. Fades are linear: 3 s for a looping slot,
// 1.5 s for a one-shot.
#include <string>

#include "engine/AudioSource.h"
#include "framework/KorvMono.h"
#include "stage/SceneryParameters.h"

class SoundInstance : public KorvMono {
public:
    static constexpr const char* TemplateFolder = "Sounds/";

    engine::Ref<engine::AudioSource> _audioSource;
    SceneryParameters _parameters;
    float _targetVolume = 1;
    float _fadePercent = 0.1f;
    float _fadeTimeNoLoop = 1.5f;
    float _fadeTimeLoop = 3;
    bool _isPlaying = false;  // should be heard: set by Play, cleared when it starts fading out

    // A silent sound under `parent`, or none (logged and recorded as missing) without a template.
    static SoundInstance* Create(std::string name, const SceneryParameters& sceneryParameters,
                                 engine::Transform* parent);

    engine::AudioSource* AudioSource() const { return _audioSource.get(); }
    bool IsPlaying() const { return _isPlaying; }
    const SceneryParameters& GetSceneryParameters() const { return _parameters; }
    void SetSceneryParameters(SceneryParameters value) { _parameters = std::move(value); }

    void Play();
    // Starts the source when it does not play (a playing one goes on where it is) and fades
    // to volume × 0.5. The sound is marked as heard in either case, so one caught in its
    // end-of-clip fade-out becomes audible again.
    void Play(float volume, bool loop);
    // Fades out, then destroys the object.
    void Destroy();

    void Awake() override;

private:
    float FadeTime() const { return _parameters.soundLoop ? _fadeTimeLoop : _fadeTimeNoLoop; }
    engine::Routine FadeIn();
    engine::Routine FadeOut(bool destroy);
    engine::Routine EndOfClipWatch();
};
