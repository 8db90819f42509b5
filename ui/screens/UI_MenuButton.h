#pragma once
// The side-menu toggle. Opening shows the side menu, brightens the toggle to its "on" alpha
// and puts Close on the back-key stack; closing undoes the three. The menu closes by itself
// once it has been shown for _openDuration, however it was opened and whatever the player does
// inside it. Screens that close the menu on show call Close through the static instance.
#include "engine/Delegate.h"
#include "engine/Image.h"
#include "ui/toolkit/KorvUI.h"

class UI_MenuButton : public KorvUI {
public:
    static engine::Ref<UI_MenuButton> _instance;
    // Raised each time the menu closes because its time ran out (the front end says so).
    static engine::Event<> OnClosedByItself;
    static void ResetForTests() { OnClosedByItself.Clear(); }

    engine::Ref<engine::GameObject> _navigationNextOpen;
    engine::Ref<engine::GameObject> _navigationNextClose;
    float _openDuration = 4;
    float _openElapsedTime = 0;
    engine::Ref<engine::Image> _image;
    float _onAlpha = 1;
    float _offAlpha = 0.5f;

    static UI_MenuButton* Instance() { return _instance.get(); }
    void Open();
    void Close();
    // Bound to the toggle's tap.
    void Toggle();

    void Awake() override;
    void Update() override;

private:
    void SetSelectOnDown(engine::GameObject* target);
};
