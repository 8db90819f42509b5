#pragma once
// The story tokens a save profile sends to the game server.
#include <string>

#include "framework/KorvMono.h"
#include "server/GetWWWCrypt.h"

class Token : public KorvMono {
public:
    // Posts "token_save" for the current save; no answer is awaited beyond the global dispatch.
    static void Save(std::string tokenName, std::string tokenValue);
    // Posts "token_getall"; the reply goes to callback.
    static void GetAll(GetWWWCrypt::CallbackEventHandler callback);
    static void Get(std::string tokenName) { (void)tokenName; }
};
