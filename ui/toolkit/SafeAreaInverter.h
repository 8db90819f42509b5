#pragma once
// A child that covers the whole root canvas even inside a safe-area panel (a dimmed
// background behind a fitted popup). It re-covers each frame while its screen is shown.
#include "engine/RectTransform.h"
#include "framework/KorvMono.h"

class KorvUI;

class SafeAreaInverter : public KorvMono {
public:
    engine::Ref<engine::RectTransform> _tr;
    engine::Ref<KorvUI> _ui;

    void Awake() override;
    void Update() override;
};
