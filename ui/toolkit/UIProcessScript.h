#pragma once
// A one-shot action of a screen or of one of its parts: screens run theirs at the end of every
// show (KorvUI::TriggerProcessScripts); with _launchOnEnabled it also runs each time it is
// enabled. Each action starts and returns; an action that waits runs on its own.
#include "framework/KorvMono.h"

class UIProcessScript : public KorvMono {
public:
    bool _launchOnEnabled = false;

    virtual void LaunchProcess() = 0;

    void OnEnable() override;
};
