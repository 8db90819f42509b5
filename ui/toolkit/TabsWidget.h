#pragma once
// A group of tabs kept exclusive: a tab that is selected has every other tab of the group
// deselected first (their pages hidden before its own shows). Tabs join in their wake hook,
// once, and never leave.
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "ui/toolkit/KorvUI.h"

class TabButton;

class TabsWidget : public KorvUI {
public:
    std::vector<engine::Ref<TabButton>> _buttonList;  // in registration order
    engine::Event<TabButton*> OnButtonSelectEvent;

    // Appends the tab unless the group already holds it.
    void RegisterButton(TabButton* button);
    // Deselects every registered tab but `button` (already deselected ones again), then raises
    // OnButtonSelectEvent with it.
    void OnSelectButton(TabButton* button);
    // Selects the first registered tab of that id (exact match); nothing when there is none.
    void SelectButton(const std::string& id);
};
