#pragma once
// A second layout of the dialogue box with the same setters and no typewriter; its operations
// are bound to a layout's controls.
#include <optional>
#include <string>

#include "story/UI_DialogueSubframe.h"
#include "story/UI_DialogueSubframeChoice.h"
#include "story/UI_DialogueSubframeInput.h"
#include "ui/toolkit/KorvUI.h"

class UI_DialogueWrapper : public KorvUI {
public:
    engine::Ref<UI_DialogueSubframe> _speakerUI;
    engine::Ref<UI_DialogueSubframe> _mainDialogue;
    engine::Ref<UI_DialogueSubframeChoice> _choiceDialogue;
    engine::Ref<UI_DialogueSubframeInput> _inputUI;

    void SetSpeakerText(std::optional<std::string> text);
    void SetMainDialogueText(std::optional<std::string> text);
    void SetChoice1Text(std::optional<std::string> text);
    void SetChoice2Text(std::optional<std::string> text);
    // Clears the choices only; a countdown goes on.
    void SetChoicesClear();
    void ShowInputDialogue(std::string defaultText);
    void HideInputDialogue();
    void SetInputDialogueClear();
    std::string GetInputDialogueText();
};
