#include "engine/AudioSource.h"

#include "engine/Time.h"

namespace engine {

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    _playing = true;
    _endTime = Time::timeAsDouble + clip->length;
}

void AudioSource::Stop() {
    _playing = false;
}

bool AudioSource::isPlaying() const {
    if (!_playing || !clip) return false;
    return loop || Time::timeAsDouble < _endTime;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    oneShots.push_back({std::move(oneShot), volumeScale, Time::timeAsDouble});
}

}  // namespace engine
