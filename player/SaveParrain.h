#pragma once
// Sends a referral code for this device (on the scene object "Scripts"); the code is kept once
// the server accepts it.
#include <string>

#include "engine/Json.h"
#include "framework/KorvMono.h"

class SaveParrain : public KorvMono {
public:
    std::string parrainId;

    void Save(std::string code);
    void Callback(const engine::Json& reply);
};
