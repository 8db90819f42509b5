#pragma once
// Which line the shown screens take, and when. A line is one action:
//   empty line   tap (the dialogue box, or the shown popup's only button)
//   a number     press that numbered button, or flip that numbered switch; 0 the story HUD's mute button
//   b            the back key
//   s            the energy header's Shop: a control's own key (ScreenControl::key), whatever the numbering
//   q            quit
//   other text   fills the shown input field and submits it
// Lines typed ahead wait while the game is at work, and until a screen can take their kind, so
// a scripted play keeps pace with the game.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ScreenWalker.h"
#include "app/StageLine.h"
#include "engine/Object.h"
#include "ui/screens/Accueil.h"

namespace quendal {

struct Command {
    enum class Action { Tap, Button, Key, Back, Quit, Text };
    Action action = Action::Tap;
    int button = 0;
    char key = 0;  // a Key's
    std::string text;
};

class InputGate {
public:
    InputGate(ScreenWalker& walker, StageLine& stage) : _walker(walker), _stage(stage) {}

    static Command Parse(const std::string& line);
    // True while the game is at work on something a line must not overtake: a request to the
    // game server in flight, a scene load asked for, the home screen's launch waiting for its
    // start gate, or a full-screen ad.
    bool Busy();
    // True when a shown screen can take this kind of line (any kind when `command` is null): a
    // tap a screen that answers taps (the dialogue box, or a screen with one button), a number a
    // live button of that number, text an input field.
    bool Takes(const Command* command);
    // Where an empty line taps: the topmost reachable screen that takes taps, the bars that
    // answer only to their numbers passed over; a screen's part only when the screen and its
    // parts hold that one control. Null when none does.
    static const ScreenView* TapTarget(const std::vector<ScreenView>& shown);

private:
    ScreenWalker& _walker;
    StageLine& _stage;
    uint64_t _homeLookedAt = ~uint64_t{0};
    engine::Ref<Accueil> _home;
};

}  // namespace quendal
