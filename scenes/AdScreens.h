#pragma once
// The advertisement service with its two linkers, kept across scene loads, and the story
// scene's ad screens: the card mini-game, the cross-promotion popup and the video widget.
#include <vector>

#include "economy/AdsService.h"

namespace scenes {

// The live service when there is one; otherwise a new one with both ad-mediation linkers,
// kept across scene loads so the story scene has it.
AdsService* KeptAdsService();

// The story scene's ad screens on a canvas of their own: the mini-game (five cards, its start
// button; `storyUi`, the canvases of the dialogue, the HUD and the menu button, hidden while it
// plays), the cross-promotion popup and "Sounds/Sound_ui", the interface's audio source.
void BuildAdScreens(const std::vector<engine::GameObject*>& storyUi);

// The free-energy video widget, under the shop screen that opens it.
engine::GameObject* BuildVideoWidget(engine::Transform* shop);

}  // namespace scenes
