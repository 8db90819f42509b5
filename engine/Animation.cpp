/*
 * Plays a clip by noting when it will end on the engine clock. Both Play overloads go through
 * Begin, and isPlaying compares the clock when asked, so nothing runs per frame.
 */
#include "engine/Animation.h"

#include "engine/Time.h"

namespace engine {

bool Animation::Begin(std::shared_ptr<AnimationClip> c) {
    if (!c || !isActiveAndEnabled()) return false;
    _current = std::move(c);
    _playing = true;
    // A 2-second clip begun at 10.0 ends at 12.0; a looping clip ignores this.
    _endTime = Time::timeAsDouble + _current->length;
    ++_playCount;
    return true;
}

bool Animation::Play() {
    return Begin(clip);
}

bool Animation::Play(std::string_view name) {
    for (auto& c : clips)
        if (c && c->name == name) return Begin(c);
    if (clip && clip->name == name) return Begin(clip);
    return false;
}

void Animation::Stop() {
    _playing = false;
}

bool Animation::isPlaying() const {
    if (!_playing || !_current) return false;
    return _current->loop || Time::timeAsDouble < _endTime;
}

bool Animation::IsPlaying(std::string_view name) const {
    return isPlaying() && _current->name == name;
}

}  // namespace engine
