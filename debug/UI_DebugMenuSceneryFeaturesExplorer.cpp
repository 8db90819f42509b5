/*
 * Selects the named tab first, then shows the panel if it was hidden.
 */
#include "debug/UI_DebugMenuSceneryFeaturesExplorer.h"

#include "ui/toolkit/TabsWidget.h"

void UI_DebugMenuSceneryFeaturesExplorer::SelectTab(const std::string& tabName) {
    if (_tabsWidget) _tabsWidget->SelectButton(tabName);
    if (DisplayState() == DisplayStateAttribute::HIDDEN) Show();
}
