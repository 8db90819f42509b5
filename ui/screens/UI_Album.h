#pragma once
// The album's root screen: shows its default panel with it and, closing, closes every sub-page
// still open. The back key closes it while it is open.
#include <vector>

#include "engine/GameObject.h"
#include "ui/toolkit/KorvUI.h"

class UI_Album : public KorvUI {
public:
    static engine::Ref<UI_Album> _instance;
    static UI_Album* Instance() { return _instance.get(); }

    engine::Ref<KorvUI> _defaultUI;
    std::vector<engine::Ref<KorvUI>> _pages;
    engine::Ref<engine::GameObject> _closeButton;

    engine::GameObject* CloseButton() const { return _closeButton.get(); }

    // The back key gets one entry per opening, however often Show is called while open.
    void Show() override;
    void Hide() override;

    void Awake() override;
    void OnDestroy() override;
};
