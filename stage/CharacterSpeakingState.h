#pragma once
// Who speaks on the current screen, as the characters controller sets it and the character
// displays show it.
enum class CharacterSpeakingState { IDLE = 0, SPEAKING = 1, NOT_SPEAKING = 2 };

// How the legacy layer names are ordered for stepping through them.
enum class DisplayLayerSortingOrder { Character = 0, Expression = 1, Outfit = 2 };
