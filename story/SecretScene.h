#pragma once
// A collectible image of the album. Least form for now: applying the server's list of gained
// images; the album records, texts and states come later.
#include <string>

class SecretScene {
public:
    static constexpr const char* PLAYER_IMAGEGAIN = "imagegain";

    // Set once the server's list has been received in this run.
    static bool _serverChecked;

    // Stores the server's list ("," separated names) as the current save's; an empty value or
    // "false" deletes it.
    static void CallbackFromServer(std::string value);
};
