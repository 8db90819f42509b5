/*
 * Holds no copy of the typed text: the field itself is cleaned in place, and TextInput reads it
 * back once the cleaning has written its result there.
 */
#include "story/UI_DialogueSubframeInput.h"

#include "engine/RichText.h"
#include "engine/Text.h"

void UI_DialogueSubframeInput::Clear() {
    if (_inputPro) _inputPro->set_text(std::string());
}

void UI_DialogueSubframeInput::SetTextInput(std::string text) {
    if (_inputPro) _inputPro->set_text(std::move(text));
}

std::optional<std::string> UI_DialogueSubframeInput::TextInput() {
    if (!_inputPro) return std::nullopt;
    ValidateRichTextInput();
    return _inputPro->text();
}

void UI_DialogueSubframeInput::ValidateRichTextInput() {
    if (!_inputPro) return;
    std::string shown(engine::Trim(engine::RichText::StripTags(_inputPro->text())));
    _inputPro->SetTextWithoutNotify(RemoveNonSupportedCharacters(std::move(shown)));
}

std::string UI_DialogueSubframeInput::RemoveNonSupportedCharacters(std::string text) {
    static const std::string zeroWidthSpace = "\xE2\x80\x8B";
    if (_inputPro) _inputPro->SetTextWithoutNotify(text);
    // The mark is three bytes in UTF-8, so three bytes come off. The second trim then takes blanks
    // that stood before it: "Ana", a space and the mark end as "Ana".
    if (text.ends_with(zeroWidthSpace)) text.resize(text.size() - zeroWidthSpace.size());
    text = std::string(engine::Trim(text));
    if (_inputPro) _inputPro->SetTextWithoutNotify(text);
    return text;
}
