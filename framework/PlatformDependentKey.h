#pragma once
// One key per platform; Key gives the running platform's (Android in this build).
#include <string>

struct PlatformDependentKey {
    std::string _androidKey;
    std::string _iosKey;
    std::string _macKey;
    std::string _winKey;

    const std::string& Key() const { return _androidKey; }
};
