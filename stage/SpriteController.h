#pragma once
// A foreground layer's sprite. Least form: it keeps the sorting it was given and the messages
// it received (moves and fades); the animations come with the stage.
#include <string>
#include <vector>

#include "framework/KorvMono.h"

class SpriteController : public KorvMono {
public:
    // Vibrates the phone once when the settings screen allows it. No settings screen exists
    // yet, so only the request is counted.
    static void Vibrate();
    static int _vibrateRequests;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // "Translation": x, y, then the parts of the move expression.
    void Translation(std::vector<std::string> parameters);
    void FadeIn(float seconds);
    void FadeOut(float seconds);

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // Each message as "<name> <arguments>", in order.
    std::vector<std::string> _messages;
};
