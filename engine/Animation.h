#pragma once
// Legacy animation: a component that plays named clips. A clip plays for its length on the
// engine clock (for ever when its wrap mode loops); deactivating the object stops it. Frames
// of the clip are not evaluated here: only what plays, and for how long, is kept.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
};

class Animation : public Behaviour {
public:
    std::shared_ptr<AnimationClip> clip;  // the default clip
    std::vector<std::shared_ptr<AnimationClip>> clips;

    // Plays the default clip; false when there is none or the object is inactive.
    bool Play();
    // Plays the clip of that name among clips (or the default clip of that name).
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // The clip last started, playing or not.
    const std::shared_ptr<AnimationClip>& current() const { return _current; }
    int playCount() const { return _playCount; }

    void OnDisable() override { Stop(); }

private:
    bool Begin(std::shared_ptr<AnimationClip> c);
    std::shared_ptr<AnimationClip> _current;
    bool _playing = false;
    double _endTime = 0;
    int _playCount = 0;
};

}  // namespace engine
