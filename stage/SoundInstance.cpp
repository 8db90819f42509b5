/*
 * Creates a sound from its prefab and fades its volume in and out with coroutines. _isPlaying is
 * the shared signal between them: Play sets it, which makes a running fade-out give up, and
 * Destroy or the end-of-clip watch clears it, which makes a running fade-in give up. Create only
 * prepares the object, and the sound starts with Play.
 */
#include "stage/SoundInstance.h"

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "framework/ConsoleLog.h"
#include "framework/MissingAssetReporter.h"

namespace {
constexpr const char* kFadeIn = "FadeIn";
constexpr const char* kFadeOut = "FadeOut";
constexpr const char* kWatch = "EndOfClipWatch";
}  // namespace

SoundInstance* SoundInstance::Create(std::string name, const SceneryParameters& sceneryParameters,
                                     engine::Transform* parent) {
    name = std::string(engine::Trim(name));
    const std::string path = TemplateFolder + name;
    engine::GameObject* copy =
        engine::Prefab::Exists(path) ? engine::Prefab::Instantiate(path, parent) : nullptr;
    if (!copy) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat("SoundInstance", "Sound prefab could not be found", name));
        // Reported even when error logs are switched off. The caller gets null and has to check
        // for it.
        MissingAssetReporter::Report(name, MissingAssetType::SOUND);
        return nullptr;
    }
    auto* sound = copy->GetComponent<SoundInstance>();
    if (!sound) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat("SoundInstance", "Sound script could not be found",
                                                          name + " : searching : " + name));
        // A prefab without the script is still usable, so unlike a missing prefab this does not
        // fail the call.
        sound = copy->AddComponent<SoundInstance>();
    }
    sound->_parameters = sceneryParameters;
    copy->set_name(name);
    return sound;
}

void SoundInstance::Awake() {
    KorvMono::Awake();
    _audioSource = gameObject()->GetComponent<engine::AudioSource>();
    if (engine::AudioSource* source = _audioSource.get()) {
        // Silent from the start, so the first fade-in rises from 0 instead of from the prefab's
        // volume.
        source->volume = 0;
        source->spatialBlend = 0;
    }
}

void SoundInstance::Play() {
    Play(_parameters.soundVolume, _parameters.soundLoop);
}

void SoundInstance::Play(float volume, bool loop) {
    engine::AudioSource* source = _audioSource.get();
    if (!source) return;
    source->loop = loop;
    // Half of the requested volume is the ceiling: 0.8 fades in to 0.4.
    _targetVolume = volume * 0.5f;
    // A source that is still sounding, for instance during a fade-out, carries on from its
    // position instead of restarting.
    if (!source->isPlaying()) source->Play();
    _isPlaying = true;
    StartCoroutine(kFadeIn, FadeIn());
    if (!_parameters.soundLoop && source->clip)
        StartCoroutine(kWatch, EndOfClipWatch());
    else
        StopCoroutine(kWatch);  // a one-shot kept in a looping slot no longer fades at its end
}

void SoundInstance::Destroy() {
    // Cleared before the fade starts, because FadeOut returns as soon as it finds the flag set. A
    // Play during the fade therefore also cancels the destruction.
    _isPlaying = false;
    StartCoroutine(kFadeOut, FadeOut(true));
}

engine::Routine SoundInstance::FadeIn() {
    engine::AudioSource* source = _audioSource.get();
    if (!source) co_return;
    // Starting from the current volume avoids a jump when Play interrupts a fade-out or changes
    // the volume of a running sound.
    const float start = source->volume;
    float t = 0;
    while (t < 1) {
        source->volume = start + (_targetVolume - start) * t;
        co_await engine::NextFrame{};
        // Checked after each wait, since the sound may have been stopped or its source destroyed
        // in the meantime.
        if (!_isPlaying || !_audioSource) co_return;
        t += engine::Time::deltaTime / FadeTime();
    }
    source->volume = _targetVolume;
}

engine::Routine SoundInstance::FadeOut(bool destroy) {
    engine::AudioSource* source = _audioSource.get();
    const float start = source ? source->volume : 0;
    float t = 0;
    while (t < 1) {
        if (source) source->volume = start * (1 - t);
        co_await engine::NextFrame{};
        if (_isPlaying) co_return;
        // Fetched again after the wait because the source can disappear between frames. The fade
        // then runs out its time without it, and the object is still destroyed if asked.
        source = _audioSource.get();
        t += engine::Time::deltaTime / FadeTime();
    }
    if (source) source->volume = 0;
    if (destroy) engine::Object::Destroy(gameObject());
}

engine::Routine SoundInstance::EndOfClipWatch() {
    for (;;) {
        engine::AudioSource* source = _audioSource.get();
        if (!source || !source->clip || !source->isPlaying() || !_isPlaying) co_return;
        const float length = source->clip->length;
        // The fade begins in the last _fadePercent share of the clip: with a length of 10 s and a
        // share of 0.1 it starts at 9 s.
        if (source->time() >= length - length * _fadePercent) {
            _isPlaying = false;
            // The object is kept after this fade, so a later Play can use the same instance again.
            StartCoroutine(kFadeOut, FadeOut(false));
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
