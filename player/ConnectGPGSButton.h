#pragma once
// The screen form of the games-service connect/disconnect button, with its achievements button.
#include <string>

#include "engine/Object.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class ConnectGPGSButton : public KorvUI {
public:
    std::string connexionLocKey = "CONNECT";
    std::string disconnexionLocKey = "DISCONNECT";
    engine::Ref<engine::RichText> label;
    engine::Ref<KorvUI> achievementButton;
    bool authenticated = false;

    void Toggle();
    void ShowAchievementsList();

protected:
    void Update() override;
};
