#pragma once
// Keeps the item selected by pad or keyboard navigation in view in a horizontal scroll view
// (a tab bar), easing toward it over a few frames. Content that fits in the view has nowhere
// to scroll and is left where it is.
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"

class HorizontalScrollToSelected : public engine::Behaviour {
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
