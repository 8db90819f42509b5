/*
 * Translates the label once at start and writes the result back into it.
 */
#include "framework/MyLocalize.h"

#include "engine/GameObject.h"
#include "engine/RichText.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"

std::optional<std::string> MyLocalize::Localize(const std::string& labelText) {
    if (!Translator) Translator = i18n::GetInstance();
    // Remembered before the label is overwritten; afterwards its text is the translation and would
    // be the wrong key.
    if (key.empty()) key = labelText;
    if (key.empty()) return std::nullopt;
    std::string text = Translator->getTranslation(key);
    return UpperCase ? ToUpperText(text) : text;
}

void MyLocalize::Start() {
    Translator = i18n::GetInstance();
    mStarted = true;
    auto* label = GetComponent<engine::RichText>();
    if (!label) return;
    if (auto text = Localize(label->text)) label->text = *text;
}
