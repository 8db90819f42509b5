#pragma once
// Writes the application's display name from the build settings into the label on its object.
#include "engine/RichText.h"
#include "ui/toolkit/UIProcessScript.h"

class AppNameLabelProcessScript : public UIProcessScript {
public:
    engine::Ref<engine::RichText> _richText;

    void Awake() override;
    void LaunchProcess() override { OnLocalize(); }
    void OnLocalize();
};
