#pragma once
// The shop screen. Least form for now: the screen itself, whose display state the story reads
// while the player is in the shop; tiers, packs and offers come with the economy.
#include <string>

#include "ui/toolkit/KorvUI.h"

class UI_Shop : public KorvUI {
public:
    static engine::Ref<UI_Shop> Instance;

    // The answer panel: a question text and an answer text. Least form: the global alert.
    void OpenReponse(const std::string& quest, const std::string& resp);

    void Awake() override;
};
