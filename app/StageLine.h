#pragma once
// The stage line above the dialogue box, in two forms. For a player, in the interface language,
// what the stage shows once it has settled, by the titles a player reads (app/Titles.h): "[stage]
// The harbour | Maren (speaking), Ilse | Heard: the rain | In the air: fog | Light: cold | [0]
// Sound on", a part left out when it names nothing. The technical form (--debug) says what the
// stage controllers were last asked to show: "[stage] bg: harbour (blurred) | chars: maren@1
// speaking | fg: - | sounds: - | fx: - | mood: - | camera: size 5 at 0,0 | [0] sound on". That
// one is written every frame the story shows, so it keeps what it looked up until objects
// change, and each camera number's text until it moves. An effect named twice is listed once.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Object.h"
#include "stage/FXController.h"
#include "stage/SoundInstance.h"

namespace quendal {

class StageLine {
public:
    // Written in place, into a string that keeps its room; empty before the first screen.
    void Write(std::string& line);
    // What the stage settles to, for telling a change a player notices from one on its way: the
    // line without what runs towards a place the row asked for (fades, slides, zooms, a mood's
    // blend or loop, the camera's numbers on their way and its shake, a sound's volume, sounds
    // played once or fading out). It changes within a screen only when a part comes or goes.
    void WriteSteady(std::string& line);
    // The player's form, from what the steady form holds: written when that changes.
    void WriteForPlayer(std::string& line);
    // The story HUD's mute button, numbered 0 so it never moves the numbers of the screens.
    engine::Button* MuteButton();

private:
    void Backgrounds(std::string& line);
    void Characters(std::string& line);
    void Foreground(std::string& line);
    std::string Sounds();
    // The sounds controller's sounds, looked up again only when objects changed.
    const std::vector<engine::Ref<SoundInstance>>& SoundInstances();
    std::string Effects();
    void Mood(std::string& line);
    void Camera(std::string& line);
    // A camera number, two decimals at most, its text kept while its value holds.
    void Number(std::string& line, int slot, float value);

    bool _steady = false;  // writing the steady form
    uint64_t _muteLookedAt = ~uint64_t{0};
    engine::Ref<engine::Button> _mute;
    uint64_t _soundsLookedAt = ~uint64_t{0};
    std::vector<engine::Ref<SoundInstance>> _sounds;
    // The effects text last parsed and what it parsed to.
    std::string _parsedEffects;
    std::vector<FXController::Item> _effects = FXController::ParseExpression(_parsedEffects);
    struct Formatted {
        uint32_t bits = 0;  // of the float
        std::string text = "0";
    };
    Formatted _numbers[3];
};

}  // namespace quendal
