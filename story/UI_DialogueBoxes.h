#pragma once
// The four boxes of a dialogue layout (speaker, main text, two choices, text input) and the
// setters every layout shares. A missing box is skipped.
#include <optional>
#include <string>

#include "story/UI_DialogueSubframe.h"
#include "story/UI_DialogueSubframeChoice.h"
#include "story/UI_DialogueSubframeInput.h"
#include "ui/toolkit/KorvUI.h"

class UI_DialogueBoxes : public KorvUI {
public:
    engine::Ref<UI_DialogueSubframe> _speakerUI;
    engine::Ref<UI_DialogueSubframe> _mainDialogue;
    engine::Ref<UI_DialogueSubframeChoice> _choiceDialogue;
    engine::Ref<UI_DialogueSubframeInput> _inputUI;

    void SetSpeakerText(std::optional<std::string> text);
    void SetMainDialogueText(std::optional<std::string> text);
    void SetChoice1Text(std::optional<std::string> text);
    void SetChoice2Text(std::optional<std::string> text);
    // Shows the input box holding `defaultText`.
    void ShowInputDialogue(std::string defaultText);
    void HideInputDialogue();
    void SetInputDialogueClear();
    // The input box's cleaned text; empty without the box.
    std::string GetInputDialogueText();
};
