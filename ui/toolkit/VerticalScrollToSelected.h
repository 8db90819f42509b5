#pragma once
// Scrolls a vertical list so the element the UI has selected (keyboard or controller focus)
// comes into view, easing there over a few frames, and leaves the list alone once it is in
// view.
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"

class VerticalScrollToSelected : public engine::Behaviour {
public:
    float scrollSpeed = 10;
    engine::Ref<engine::ScrollRect> m_ScrollRect;
    engine::Ref<engine::RectTransform> m_RectTransform;
    engine::Ref<engine::RectTransform> m_ContentRectTransform;
    engine::Ref<engine::RectTransform> m_SelectedRectTransform;
    engine::Ref<engine::GameObject> LastSelected;

    void Awake() override;
    void Update() override;
};
