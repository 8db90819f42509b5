#pragma once
// On each question button of the help screen: opens that question's answer.
#include "engine/Behaviour.h"

class SupportViewReponse : public engine::Behaviour {
public:
    int repId = 0;

    void OnClick();
};
