#pragma once
// The one dimmed background behind every screen that asks for it. Screens join it when they
// show and leave when they hide; a routine started when it wakes polls every 0.1 s and shows
// the background while anyone wants it, hides it once nobody does. Its own hide must leave its
// object active (give it tweens, or clear _deactivateObjectByDefaultOnHide), or the polling
// ends for good.
#include <vector>

#include "ui/toolkit/KorvUI.h"

class UI_InterfaceBackground : public KorvUI {
public:
    static engine::Ref<UI_InterfaceBackground> _instance;
    std::vector<engine::Ref<KorvUI>> _callers;

    static UI_InterfaceBackground* Instance() { return _instance.get(); }
    void AddCall(KorvUI* screen);  // once per screen
    void RemoveCall(KorvUI* screen);

    void Awake() override;

private:
    engine::Routine PollCallers();
};
