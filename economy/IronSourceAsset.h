#pragma once
// The ad network's settings, set in the editor: the application key, one text per platform.
#include <string>

#include "framework/PlatformDependentKey.h"

struct IronSourceAsset {
    PlatformDependentKey _key;

    // The Android key, the only one used.
    const std::string& Key() const { return _key.Key(); }
};
