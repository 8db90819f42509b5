#pragma once
// Base of the game's components: the engine's hooks plus three manual hooks that an owner
// (a KorvMonoCollection, a screen, the start-up coordinator) calls once the framework is ready.
#include <string>
#include <vector>

#include "engine/GameObject.h"

class KorvMono : public engine::Behaviour {
public:
    virtual void ManualStart() {}
    virtual void ManualStop() {}
    virtual void ManualUpdate() {}

    // The story universe of the build's application name.
    static std::string GetUniverseName();
    // Exact, case-sensitive match; an unknown name gives "".
    static std::string GetUniverseName(const std::string& appName);
    static std::vector<std::string> GetAppNamesFromUniverse(const std::string& universeName);
};
