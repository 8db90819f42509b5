#pragma once
// The device identifier the game server knows the device by. Least form for now: the identifier
// itself; its hash and short form come with the device-identity work.
#include <string>

#include "framework/KorvMono.h"

class UniqueId : public KorvMono {
public:
    static std::string id;

    // The platform's unique identifier, cached for the run.
    static std::string GetUniqueId();
};
