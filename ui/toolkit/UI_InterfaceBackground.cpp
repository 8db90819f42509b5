/*
 * Tracks which screens want the background and lets a polling routine turn that list into Show and
 * Hide calls. AddCall and RemoveCall only edit the list, so one screen leaving and another joining
 * between two polls causes no flicker.
 */
#include "ui/toolkit/UI_InterfaceBackground.h"

#include <algorithm>

engine::Ref<UI_InterfaceBackground> UI_InterfaceBackground::_instance;

namespace {
constexpr float kPollSeconds = 0.1f;
}

void UI_InterfaceBackground::Awake() {
    KorvUI::Awake();
    _instance = this;
    _callers.clear();
    StartCoroutine(PollCallers());
}

void UI_InterfaceBackground::AddCall(KorvUI* screen) {
    engine::Ref<KorvUI> ref(screen);
    if (std::find(_callers.begin(), _callers.end(), ref) == _callers.end()) _callers.push_back(ref);
}

void UI_InterfaceBackground::RemoveCall(KorvUI* screen) {
    engine::Ref<KorvUI> ref(screen);
    auto it = std::find(_callers.begin(), _callers.end(), ref);
    if (it != _callers.end()) _callers.erase(it);
}

engine::Routine UI_InterfaceBackground::PollCallers() {
    for (;;) {
        // Ends the routine rather than pausing it; only Awake starts one.
        if (!enabled()) co_return;
        if (!_callers.empty() && DisplayState() == DisplayStateAttribute::HIDDEN)
            Show();
        else if (_callers.empty() && DisplayState() == DisplayStateAttribute::SHOWN)
            Hide();
        co_await engine::WaitForSeconds{kPollSeconds};
    }
}
