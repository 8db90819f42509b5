#pragma once
// Whether a screen of the built scenes is up: shown, on an object that is active.
#include "engine/GameObject.h"
#include "ui/toolkit/KorvUI.h"

namespace testsupport {

inline bool Shown(const KorvUI* ui) {
    return ui && ui->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN &&
           ui->gameObject()->activeInHierarchy();
}

}  // namespace testsupport
