#pragma once
// A label that translates itself when it starts: its key is the editor-set `key`, or else the
// label's own text; `UpperCase` shows the translation in capitals. The label is the rich-text
// label on the same object.
#include <memory>
#include <optional>
#include <string>

#include "engine/Behaviour.h"

class i18n;

class MyLocalize : public engine::Behaviour {
public:
    std::string key;
    bool UpperCase = false;
    bool mStarted = false;
    std::shared_ptr<i18n> Translator;

    // The label's new text given its current one; nothing leaves the label as it is. A label
    // without an editor key lends its text as the key, and keeps it for later runs.
    std::optional<std::string> Localize(const std::string& labelText);

    void Start() override;
};
