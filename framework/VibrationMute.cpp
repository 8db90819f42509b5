/*
 * Start reads the stored flag, a toggle flips and stores it, and both finish in VibrationCheck,
 * which picks the matching sprite.
 */
#include "framework/VibrationMute.h"

#include "engine/Image.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

engine::Ref<VibrationMute> VibrationMute::instance;

void VibrationMute::Start() {
    instance = this;
    // With nothing stored the default 0 leaves vibration on.
    bmute = MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, 0) == 1;
    VibrationCheck();
}

void VibrationMute::OnApplicationPause(bool) {
    VibrationCheck();
}

void VibrationMute::VibrationCheck() {
    if (auto* image = GetComponent<engine::Image>()) image->set_sprite(bmute ? sound_off : sound_on);
}

void VibrationMute::ToggleVibration() {
    bmute = !bmute;
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, bmute ? 1 : 0);
    VibrationCheck();
}
