/*
 * Moves each source between Stopped, Playing and Paused and advances its position in Update. Play
 * and UnPause note the current frame, so that Update adds no time until a later one. OnEnable
 * starts a source marked playOnAwake, and one-shots are only recorded, without touching this
 * state.
 */
#include "engine/AudioSource.h"

#include <cmath>

#include "engine/RunReset.h"
#include "engine/Time.h"

namespace engine {

bool AudioListener::pause = false;

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    if (_state != State::Stopped) _time = 0;  // a time set while stopped is kept
    _state = State::Playing;
    _startFrame = Time::frameCount;
}

void AudioSource::Stop() {
    _state = State::Stopped;
    _time = 0;
}

void AudioSource::Pause() {
    if (_state == State::Playing) _state = State::Paused;
}

void AudioSource::UnPause() {
    if (_state != State::Paused) return;
    _state = State::Playing;
    _startFrame = Time::frameCount;
}

void AudioSource::set_time(float seconds) {
    float length = clip ? clip->length : 0;
    // The upper limit applies only when the clip's length is known and above 0.
    _time = seconds < 0 ? 0 : (length > 0 && seconds > length ? length : seconds);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    oneShots.push_back({std::move(oneShot), volumeScale, Time::timeAsDouble});
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (_state != State::Playing || AudioListener::pause || _startFrame == Time::frameCount) return;
    const float length = clip ? clip->length : 0;
    _time += Time::deltaTime;
    // Without a usable length there is no end to wrap at: a looping source plays on, another stops
    // at its first counted update.
    if (!(length > 0)) {
        if (!loop) Stop();
        return;
    }
    if (_time >= length) {
        // The overshoot is kept: 3.2 s into a 3 s clip becomes 0.2.
        if (loop)
            _time = std::fmod(_time, length);
        else
            Stop();
    }
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::AudioListener", engine::ResetStage::Engine,
                                [] { engine::AudioListener::pause = false; });
}  // namespace
