#pragma once
// The device identifier the game server, the ad and support services and push registration know
// the device by, its MD5 and the 7-character short form sent as the referral id. Each value is
// computed on first request and kept for the run.
#include <string>

#include "framework/KorvMono.h"

class UniqueId : public KorvMono {
public:
    static std::string id;
    static std::string idHash;
    static std::string idShort;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // The platform's unique identifier.
    static std::string GetUniqueId();
    // MD5 of the identifier's UTF-8 bytes, 32 lower-case hexadecimal digits.
    static std::string GetUniqueIdHash();
    // The first 7 characters of the hash.
    static std::string GetUniqueIdShort();

protected:
    void Start() override;
};
