#pragma once
// The ad network's settings, set in the editor: the application key, one text per platform.
#include <string>

#include "framework/PlatformDependentKey.h"

struct IronSourceAsset {
    // A development build of the engine (no NDEBUG): both linkers switch the SDK's adapters
    // debug on, and the rewarded one has the SDK validate the integration.
#ifdef NDEBUG
    static constexpr bool DevelopmentBuild = false;
#else
    static constexpr bool DevelopmentBuild = true;
#endif

    PlatformDependentKey _key;

    // The Android key, the only one used.
    const std::string& Key() const {
        return _key.Key();
    }
};
