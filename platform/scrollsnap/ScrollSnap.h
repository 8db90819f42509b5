#pragma once
// The snap-scrolling list: a horizontal list whose pages are the content's children, laid side
// by side one view wide, that always rests on one page. The stand-in has no drag: code and the
// arrows move it page by page. Only the page in view is drawn (the others are switched off, as
// a masked viewport hides them). Re-enabling it with RestartOnEnable jumps to StartingScreen
// and reports that page; every page change raises OnSelectionPageChangedEvent with the index.
#include "engine/Behaviour.h"
#include "engine/Delegate.h"
#include "engine/RectTransform.h"

namespace platform {

class ScrollSnap : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> content;  // the parent of the pages
    int StartingScreen = 0;
    bool RestartOnEnable = true;
    engine::Event<int> OnSelectionPageChangedEvent;

    int CurrentPage() const { return _currentPage; }
    // The number of pages: the content's children, whatever their state.
    int ChildObjects() const;
    // Re-reads the pages and lays them out at the view's width; the current page stays in view.
    void UpdateLayout();
    // Moves to the page (clamped to the pages) and reports it when it changed.
    void GoToScreen(int page);
    void NextScreen();
    void PreviousScreen();

    void OnEnable() override;

private:
    void Place();
    void Report(int page);
    int _currentPage = 0;
};

}  // namespace platform
