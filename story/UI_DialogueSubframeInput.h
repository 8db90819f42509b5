#pragma once
// The text-input box of an input screen; its cleaned text becomes a story token.
#include <optional>
#include <string>

#include "engine/InputField.h"
#include "ui/toolkit/KorvUI.h"

class UI_DialogueSubframeInput : public KorvUI {
public:
    engine::Ref<engine::InputField> _inputPro;

    void Clear();
    void SetTextInput(std::string text);
    // The cleaned text (see ValidateRichTextInput); none without a field.
    std::optional<std::string> TextInput();
    // The displayed text, tags removed, trimmed and without a trailing zero-width space, written
    // back without a change notification.
    void ValidateRichTextInput();
    std::string RemoveNonSupportedCharacters(std::string text);
};
