#include "ui/toolkit/VerticalScrollToSelected.h"

#include <cmath>

#include "engine/EventSystem.h"
#include "engine/RectTransformUtility.h"
#include "engine/Time.h"

void VerticalScrollToSelected::Awake() {
    m_ScrollRect = GetComponent<engine::ScrollRect>();
    m_RectTransform = GetComponent<engine::RectTransform>();
    if (m_ScrollRect) m_ContentRectTransform = m_ScrollRect->content;
}

void VerticalScrollToSelected::Update() {
    if (!m_ScrollRect || !m_RectTransform || !m_ContentRectTransform) return;
    engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    if (!selected) return;
    engine::Transform* content = m_ContentRectTransform->transform();
    engine::Transform* parent = selected->transform()->parent();
    engine::GameObject* element = nullptr;
    if (parent == content)
        element = selected;
    else if (parent && parent->parent() == content)
        element = parent->gameObject();
    else
        return;
    LastSelected = element;
    m_SelectedRectTransform = element->GetComponent<engine::RectTransform>();
    if (!m_SelectedRectTransform) return;

    using engine::RectTransformUtility;
    engine::Rect contentRect = RectTransformUtility::PixelRect(*m_ContentRectTransform);
    engine::Rect viewRect = RectTransformUtility::PixelRect(*m_RectTransform);
    engine::Rect elementRect = RectTransformUtility::PixelRect(*m_SelectedRectTransform);
    // Scroll range; content that fits in the view has nowhere to scroll.
    float range = contentRect.height - viewRect.height;
    if (range <= 0) return;

    // Heights measured up from the content's bottom: the view shows [current, current + view].
    float fromTop = (contentRect.y + contentRect.height) - (elementRect.y + elementRect.height / 2);
    float selectedPos = contentRect.height - fromTop;
    float current = m_ScrollRect->verticalNormalizedPosition() * range;
    float h = elementRect.height;
    // Both edges of the element against both edges of the view, on purpose: testing the view's
    // bottom edge alone (selectedPos > current - h/2 holds for nearly every element) and moving
    // by the element's offset from it keeps a list scrolling with the selection in plain view,
    // never settling. Here the list moves only as far as brings the element in.
    float wanted;
    if (selectedPos + h / 2 > current + viewRect.height)
        wanted = selectedPos + h / 2 - viewRect.height;  // above the view: bring its top edge in
    else if (selectedPos - h / 2 < current)
        wanted = selectedPos - h / 2;  // below the view: bring its bottom edge in
    else
        return;  // in view
    float target = engine::Clamp01(wanted / range);

    engine::Vector2 now = m_ScrollRect->normalizedPosition();
    if (std::fabs(now.y - target) < 1e-5f) return;
    float t = engine::Clamp01(scrollSpeed * engine::Time::deltaTime);
    m_ScrollRect->set_horizontalNormalizedPosition(engine::Lerp(now.x, 0, t));
    m_ScrollRect->set_verticalNormalizedPosition(engine::Lerp(now.y, target, t));
}
