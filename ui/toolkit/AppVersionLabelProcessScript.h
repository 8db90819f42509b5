#pragma once
// Writes the application's version into the label on its object; test builds add " | TEST".
#include "engine/RichText.h"
#include "ui/toolkit/UIProcessScript.h"

class AppVersionLabelProcessScript : public UIProcessScript {
public:
    engine::Ref<engine::RichText> _richText;

    void Awake() override;
    void LaunchProcess() override { OnLocalize(); }
    void OnLocalize();
};
