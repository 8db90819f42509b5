/*
 * Opens and closes a panel, and closes it again when its time is up. Open and Close each register
 * or unregister the back key, flip the button picture, and redirect downward navigation to suit
 * the new state; Update only counts while the panel is open.
 */
#include "ui/screens/MenuOpen.h"

#include "engine/Button.h"
#include "engine/Time.h"
#include "ui/screens/SwitchBackgroundImage.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/KorvUI.h"

void MenuOpen::Update() {
    KorvMono::Update();
    if (!AlreadyOpen) return;
    elapseTime += engine::Time::deltaTime;
    if (elapseTime > secBeforeClose) {
        elapseTime = 0;
        Close();
    }
}

void MenuOpen::Open() {
    // Restarts the countdown: after a close by hand at 3 s, the next opening would otherwise last
    // only about 1 s of the default 4.
    elapseTime = 0;
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &MenuOpen::Close));
    SwitchImage();
    if (KorvUI* panel = Menu ? Menu->GetComponent<KorvUI>() : nullptr) panel->Show();
    AlreadyOpen = true;
    SetSelectOnDown(NavigationNextOpen.get());
}

void MenuOpen::Close() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &MenuOpen::Close));
    SwitchImage();
    if (KorvUI* panel = Menu ? Menu->GetComponent<KorvUI>() : nullptr) panel->Hide();
    AlreadyOpen = false;
    SetSelectOnDown(NavigationNextClose.get());
}

void MenuOpen::Toggle() {
    if (AlreadyOpen)
        Close();
    else
        Open();
}

void MenuOpen::SwitchImage() {
    // The picture is flipped, not set, so Open and Close must alternate; Toggle ensures that
    // through AlreadyOpen.
    if (auto* image = GetComponent<SwitchBackgroundImage>()) image->Toggle();
}

void MenuOpen::SetSelectOnDown(engine::GameObject* target) {
    if (!target) return;
    if (auto* button = GetComponent<engine::Button>())
        button->navigation.selectOnDown = target->GetComponent<engine::Button>();
}
