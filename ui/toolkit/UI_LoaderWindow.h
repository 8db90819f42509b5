#pragma once
// A loading window that shows and hides through its canvas group's alpha as well.
#include "engine/CanvasGroup.h"
#include "ui/toolkit/KorvUI.h"

class UI_LoaderWindow : public KorvUI {
public:
    static engine::Ref<UI_LoaderWindow> _instance;
    engine::Ref<engine::CanvasGroup> _canvasGroup;  // editor, else the one on the same object

    static UI_LoaderWindow* Instance() { return _instance.get(); }

    void Awake() override;
    void Show() override;
    void Hide() override;
};
