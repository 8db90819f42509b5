/*
 * Forwards text and visibility requests to the box concerned, which decides for itself how a
 * missing or empty text affects its display.
 */
#include "story/UI_DialogueBoxes.h"

void UI_DialogueBoxes::SetSpeakerText(std::optional<std::string> text) {
    if (_speakerUI) _speakerUI->SetText(std::move(text));
}

void UI_DialogueBoxes::SetMainDialogueText(std::optional<std::string> text) {
    if (_mainDialogue) _mainDialogue->SetText(std::move(text));
}

// The choices box checks both labels after each change, so it stays hidden while the other choice
// is empty.
void UI_DialogueBoxes::SetChoice1Text(std::optional<std::string> text) {
    if (_choiceDialogue) _choiceDialogue->SetChoice1(std::move(text));
}

void UI_DialogueBoxes::SetChoice2Text(std::optional<std::string> text) {
    if (_choiceDialogue) _choiceDialogue->SetChoice2(std::move(text));
}

void UI_DialogueBoxes::ShowInputDialogue(std::string defaultText) {
    if (!_inputUI) return;
    _inputUI->Show();
    _inputUI->SetTextInput(std::move(defaultText));
}

void UI_DialogueBoxes::HideInputDialogue() {
    if (_inputUI) _inputUI->Hide();
}

void UI_DialogueBoxes::SetInputDialogueClear() {
    if (_inputUI) _inputUI->Clear();
}

// An absent box, a box without a value and an empty answer all give the same empty string.
std::string UI_DialogueBoxes::GetInputDialogueText() {
    if (!_inputUI) return {};
    return _inputUI->TextInput().value_or(std::string());
}
