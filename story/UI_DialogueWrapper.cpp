#include "story/UI_DialogueWrapper.h"

void UI_DialogueWrapper::SetSpeakerText(std::optional<std::string> text) {
    if (_speakerUI) _speakerUI->SetText(std::move(text));
}

void UI_DialogueWrapper::SetMainDialogueText(std::optional<std::string> text) {
    if (_mainDialogue) _mainDialogue->SetText(std::move(text));
}

void UI_DialogueWrapper::SetChoice1Text(std::optional<std::string> text) {
    if (_choiceDialogue) _choiceDialogue->SetChoice1(std::move(text));
}

void UI_DialogueWrapper::SetChoice2Text(std::optional<std::string> text) {
    if (_choiceDialogue) _choiceDialogue->SetChoice2(std::move(text));
}

void UI_DialogueWrapper::SetChoicesClear() {
    if (_choiceDialogue) _choiceDialogue->Clear();
}

void UI_DialogueWrapper::ShowInputDialogue(std::string defaultText) {
    if (!_inputUI) return;
    _inputUI->Show();
    _inputUI->SetTextInput(std::move(defaultText));
}

void UI_DialogueWrapper::HideInputDialogue() {
    if (_inputUI) _inputUI->Hide();
}

void UI_DialogueWrapper::SetInputDialogueClear() {
    if (_inputUI) _inputUI->Clear();
}

std::string UI_DialogueWrapper::GetInputDialogueText() {
    if (!_inputUI) return {};
    return _inputUI->TextInput().value_or(std::string());
}
