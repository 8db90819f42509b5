#pragma once
// The vibration on/off button: its icon shows the stored choice and a press flips it.
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"

class VibrationMute : public engine::Behaviour {
public:
    static engine::Ref<VibrationMute> instance;

    bool bmute = false;
    std::shared_ptr<engine::Sprite> sound_off;
    std::shared_ptr<engine::Sprite> sound_on;

    static VibrationMute* GetInstance() { return instance.get(); }

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void VibrationCheck();
    void ToggleVibration();
    bool VibrationAvailable() const { return !bmute; }
};
