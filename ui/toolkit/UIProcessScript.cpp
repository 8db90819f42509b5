/*
 * Runs the action on enable, if the flag asks for it.
 */
#include "ui/toolkit/UIProcessScript.h"

void UIProcessScript::OnEnable() {
    if (_launchOnEnabled) LaunchProcess();
}
