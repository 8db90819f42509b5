/*
 * Keeps a group of tab buttons free of duplicates and, on a selection, unselects the others before
 * listeners hear of it.
 */
#include "ui/toolkit/TabsWidget.h"

#include <algorithm>

#include "ui/toolkit/TabButton.h"

void TabsWidget::RegisterButton(TabButton* button) {
    if (!button) return;
    if (std::find(_buttonList.begin(), _buttonList.end(), engine::Ref<TabButton>(button)) !=
        _buttonList.end())
        return;
    _buttonList.emplace_back(button);
}

void TabsWidget::OnSelectButton(TabButton* button) {
    // Walk a copy: a deselect callback may register another tab.
    const auto tabs = _buttonList;
    for (const auto& tab : tabs)
        if (tab && tab.get() != button) tab->UnselectTab();
    // Invoked after the loop, so listeners run once the others are told to unselect; a null button
    // unselects all and raises nothing.
    if (button) OnButtonSelectEvent.Invoke(button);
}

void TabsWidget::SelectButton(const std::string& id) {
    for (const auto& tab : _buttonList)
        if (tab && tab->ID() == id) {
            tab->SelectTab();
            return;
        }
}
