/*
 * Awake finds the rectangle and its screen, and Update then forces the rectangle back to
 * normalized size 1 by 1 at position 0, 0.
 */
#include "ui/toolkit/SafeAreaInverter.h"

#include "engine/RectTransformUtility.h"
#include "ui/toolkit/KorvUI.h"

void SafeAreaInverter::Awake() {
    KorvMono::Awake();
    _tr = GetComponent<engine::RectTransform>();
    _ui = gameObject()->GetComponentInParent<KorvUI>();
}

void SafeAreaInverter::Update() {
    KorvMono::Update();
    // Without a KorvUI there is no hidden state to respect, so the covering goes on every frame.
    if (_ui && _ui->DisplayState() == KorvUI::DisplayStateAttribute::HIDDEN) return;
    if (!_tr) return;
    engine::Rect r = engine::RectTransformUtility::NormalizedRect(*_tr);
    if (r.width != 1 || r.height != 1) engine::RectTransformUtility::SetNormalizedSize(*_tr, {1, 1});
    engine::RectTransformUtility::SetNormalizedPosition(*_tr, {0, 0});
}
