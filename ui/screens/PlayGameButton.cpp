/*
 * Both checks stand down when _hideIfWrongVersion is false. Update only hides, so a hidden button
 * needs a new Show call to come back.
 */
#include "ui/screens/PlayGameButton.h"

#include "framework/Config.h"

void PlayGameButton::Show() {
    if (Config::VersionOK() || !_hideIfWrongVersion) KorvUI::Show();
}

void PlayGameButton::Update() {
    KorvUI::Update();
    if (!Config::VersionOK() && _displayState == DisplayStateAttribute::SHOWN && _hideIfWrongVersion) Hide();
}
