/*
 * Each frame, finds the direct child of the scroll content that holds the current selection, works
 * out a normalized position for it and moves part of the way there. Waking caches the three
 * objects this needs, and the update does nothing while one is missing.
 */
#include "ui/toolkit/HorizontalScrollToSelected.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/EventSystem.h"
#include "engine/RectTransformUtility.h"
#include "engine/Time.h"

namespace {
// The tolerance grows with the values and has a small floor near zero, so the easing stops instead
// of writing ever smaller steps.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
}
}  // namespace

void HorizontalScrollToSelected::Awake() {
    m_ScrollRect = GetComponent<engine::ScrollRect>();
    m_RectTransform = GetComponent<engine::RectTransform>();
    if (m_ScrollRect) m_ContentRectTransform = m_ScrollRect->content;
}

void HorizontalScrollToSelected::Update() {
    if (!m_ScrollRect || !m_RectTransform || !m_ContentRectTransform) return;
    engine::GameObject* selected = engine::EventSystem::currentSelectedGameObject();
    if (!selected) return;
    engine::Transform* content = m_ContentRectTransform->transform();
    engine::Transform* parent = selected->transform()->parent();
    engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    engine::GameObject* item = nullptr;
    // The selection may be the item itself, its child or its grandchild; anything deeper or
    // outside the content is ignored.
    if (parent == content)
        item = selected;
    else if (grandparent == content)
        item = parent->gameObject();
    else if (grandparent && grandparent->parent() == content)
        item = grandparent->gameObject();
    else
        return;
    LastSelected = item;
    m_SelectedRectTransform = item->GetComponent<engine::RectTransform>();
    if (!m_SelectedRectTransform) return;

    using engine::RectTransformUtility;
    engine::Rect contentRect = RectTransformUtility::PixelRect(*m_ContentRectTransform);
    engine::Rect viewRect = RectTransformUtility::PixelRect(*m_RectTransform);
    engine::Rect itemRect = RectTransformUtility::PixelRect(*m_SelectedRectTransform);
    const float range = contentRect.width - viewRect.width;
    // Content no wider than its view: no position to move to (and no division by zero).
    if (!(range > 0)) return;
    const float offset = range * m_ScrollRect->horizontalNormalizedPosition();
    const float x = itemRect.x - contentRect.x;
    // An item starting right of the current offset aims for its left edge, another for one item
    // width before it. With content 1000 wide and a view of 400, range is 600 and position 0.5
    // gives offset 300: an item at 450 targets 0.75, one at 200 and 100 wide targets 100 / 600,
    // about 0.17.
    const float target = (x > offset ? x : x - itemRect.width) / range;
    const engine::Vector2 now = m_ScrollRect->normalizedPosition();
    if (Approximately(now.x, target)) return;
    // At speed 10 a 0.02 s frame covers 0.2 of the remaining distance; the clamp keeps frames over
    // 0.1 s from overshooting.
    const float t = engine::Clamp01(scrollSpeed * engine::Time::deltaTime);
    m_ScrollRect->set_horizontalNormalizedPosition(engine::Lerp(now.x, target, t));
}
