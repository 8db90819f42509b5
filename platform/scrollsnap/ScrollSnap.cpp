/*
 * Lays out the content's children as pages in a row and shows one by shifting the content and
 * switching the others off. Page changes meet in GoToScreen, which clamps, places and then
 * reports; UpdateLayout places without reporting, and OnEnable reports even an unchanged page.
 */
#include "platform/scrollsnap/ScrollSnap.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace platform {

int ScrollSnap::ChildObjects() const {
    return content ? static_cast<int>(content->transform()->children().size()) : 0;
}

void ScrollSnap::UpdateLayout() {
    // The inner max keeps the upper bound from falling below 0 when there are no pages. With 3
    // pages left, page 4 becomes 2.
    _currentPage = std::clamp(_currentPage, 0, std::max(0, ChildObjects() - 1));
    Place();
}

void ScrollSnap::GoToScreen(int page) {
    int count = ChildObjects();
    if (count == 0) return;
    page = std::clamp(page, 0, count - 1);
    if (page == _currentPage) {
        Place();
        return;
    }
    // Stored before the report, so a listener that asks for CurrentPage gets the new page.
    _currentPage = page;
    Place();
    Report(page);
}

void ScrollSnap::NextScreen() {
    GoToScreen(_currentPage + 1);
}

void ScrollSnap::PreviousScreen() {
    GoToScreen(_currentPage - 1);
}

void ScrollSnap::OnEnable() {
    if (!RestartOnEnable) return;
    _currentPage = std::clamp(StartingScreen, 0, std::max(0, ChildObjects() - 1));
    Place();
    // The page it starts on is reported even when it is the page it was on.
    if (ChildObjects() > 0) Report(_currentPage);
}

void ScrollSnap::Place() {
    if (!content) return;
    auto* own = gameObject()->GetComponent<engine::RectTransform>();
    const float width = own ? own->rect().width : 0;
    const float height = own ? own->rect().height : 0;
    int index = 0;
    const auto pages = content->transform()->children();  // switching a page on may wake it
    for (engine::Transform* child : pages) {
        if (auto* rect = child->gameObject()->GetComponent<engine::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 0.5f};
            rect->pivot = {0, 0.5f};
            rect->anchoredPosition = {index * width, 0};
            if (width > 0) rect->sizeDelta = {width, height};  // each page one view
        }
        child->gameObject()->SetActive(index == _currentPage);
        ++index;
    }
    // Page 2 at width 300 sits at x = 600, so the content moves to -600 to bring it into view.
    content->anchoredPosition.x = -_currentPage * width;
}

void ScrollSnap::Report(int page) {
    OnSelectionPageChangedEvent.Invoke(page);
}

}  // namespace platform
