#pragma once
// The build's version texts.
class CurrentBundleVersion {
public:
    static constexpr const char* version = "1.3.292";
    static constexpr const char* shortVersion = "1.3.292";
};
