#pragma once
// Credits data read by the credits block.
#include <string>
#include <vector>

struct SplashScreenCreditsAsset {
    std::string gameAuthorName;
    std::vector<std::string> logos;  // sprite paths
};
