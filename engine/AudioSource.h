#pragma once
// Plays sounds. Nothing is heard here: what plays is recorded, so tests and presenters read it.
// Play runs the clip for its length on the engine clock (for ever when looping); PlayOneShot
// layers a clip over whatever plays and is recorded in oneShots.
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        double time = 0;  // engine time when it started
    };
    std::vector<OneShot> oneShots;

    void Play();
    void Stop();
    bool isPlaying() const;
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    void OnDisable() override { Stop(); }

private:
    bool _playing = false;
    double _endTime = 0;
};

}  // namespace engine
