#pragma once
// The story tokens a save profile sends to the game server.
#include <string>

#include "framework/KorvMono.h"

class Token : public KorvMono {
public:
    // Posts "token_save" for the current save; no answer is awaited beyond the global dispatch.
    static void Save(std::string tokenName, std::string tokenValue);
};
