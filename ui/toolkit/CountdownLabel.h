#pragma once
// Marks a label that counts time down (a countdown, a time left), whichever component writes
// it: a reader of the screens takes its text, which moves every second, for a clock and not for
// a change of its screen.
#include "engine/Component.h"

class CountdownLabel : public engine::Component {};
