/*
 * Carries the stored mute choice to the engine's global audio pause and the button's picture; both
 * changes go through SoundCheck.
 */
#include "stage/SoundMute.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

void SoundMute::Start() {
    bmute = MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, 0) == 1;
    SoundCheck();
}

void SoundMute::SoundCheck() {
    engine::AudioListener::pause = bmute;
    if (auto* image = gameObject()->GetComponent<engine::Image>())
        image->set_sprite(bmute ? sound_off : sound_on);
}

void SoundMute::ToggleSound() {
    bmute = !bmute;
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, bmute ? 1 : 0);
    SoundCheck();
}

void SoundMute::OnApplicationPause(bool paused) {
    // Coming back goes through SoundCheck instead of clearing the pause, so a muted game stays
    // silent.
    if (paused)
        engine::AudioListener::pause = true;
    else
        SoundCheck();
}
