#pragma once
// Translates the label on its object at each launch (the end of each show, or each enable).
// The key is _localizationKey, or else the label's own text, kept as the key for later runs;
// an empty key empties the label.
#include <memory>
#include <string>

#include "engine/RichText.h"
#include "ui/toolkit/UIProcessScript.h"

class i18n;

class LocalizationProcessScript : public UIProcessScript {
public:
    std::string _localizationKey;
    std::shared_ptr<i18n> _translator;
    engine::Ref<engine::RichText> _richText;

    void Awake() override;
    void LaunchProcess() override;
};
