#pragma once
// The mute button: keeps the player's choice under "sound_mute" (1 off, 0 on, absent on),
// sets the engine's global audio pause from it, shows the matching picture, and pauses the
// audio while the application is in the background.
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"

class SoundMute : public engine::Behaviour {
public:
    bool bmute = false;
    std::shared_ptr<engine::Sprite> sound_off;
    std::shared_ptr<engine::Sprite> sound_on;

    void SoundCheck();
    void ToggleSound();

    void Start() override;
    void OnApplicationPause(bool paused) override;
};
