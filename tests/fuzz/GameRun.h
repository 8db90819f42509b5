#pragma once
// A fresh engine and game for one input: every run-wide static reset, the content folder, build
// settings in memory with a signing constant, and no network (requests are refused).
#include <memory>

#include "framework/ConfigSettingsAsset.h"

namespace fuzzsupport {

inline constexpr const char* CryptoKey = "fuzz-signing-constant-30-chars";

// The settings the ConfigSettings holder is made with until the next FreshGame.
std::shared_ptr<ConfigSettingsAsset> FreshGame();

// Runs `frames` frames of 1/60 s.
void StepFrames(int frames);

}  // namespace fuzzsupport
