/*
 * Empties this layout's choice box when one is bound.
 */
#include "story/UI_DialogueWrapper.h"

void UI_DialogueWrapper::SetChoicesClear() {
    if (_choiceDialogue) _choiceDialogue->Clear();
}
