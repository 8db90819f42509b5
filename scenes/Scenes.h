#pragma once
// The game's two scenes and its object templates, registered with the engine.
namespace scenes {

inline constexpr const char* kHomeScene = "Accueil_GDPR";
inline constexpr const char* kStoryScene = "Main";
inline constexpr const char* kPackagedSettings = "ConfigSettings";

// Registers the scene builders and templates. Safe to call more than once.
void RegisterAll();

}  // namespace scenes
