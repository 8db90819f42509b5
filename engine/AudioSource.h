#pragma once
// Plays sounds. Nothing is heard here (no output device is relied on): what plays is
// recorded — clip, volume, loop, position — so tests and presenters read it.
//
// The position (time) advances with the engine clock while the source plays, from the frame
// after Play; a looping source wraps at the clip's end, another stops there. Pause keeps the
// position and UnPause goes on from it; Play starts from the beginning (or from a time set
// before it); Stop rewinds. During the global pause (AudioListener::pause) no position moves.
// PlayOneShot layers a clip over whatever plays and is recorded in oneShots.
//
// isPlaying: true from Play until Stop, Pause, deactivation or the end of a clip that does
// not loop; the global pause leaves it true (the source is held, not stopped).
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"

namespace engine {

// The global audio pause: while set, every source holds its position.
class AudioListener {
public:
    static bool pause;
};

class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    float spatialBlend = 0;  // 0 plain 2D, 1 fully placed in the world
    bool playOnAwake = false;

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        double time = 0;  // engine time when it started
    };
    std::vector<OneShot> oneShots;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    // Seconds into the clip.
    float time() const { return _time; }
    void set_time(float seconds);
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    void OnEnable() override;
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    enum class State { Stopped, Playing, Paused };
    State _state = State::Stopped;
    float _time = 0;
    int64_t _startFrame = -1;
};

}  // namespace engine
