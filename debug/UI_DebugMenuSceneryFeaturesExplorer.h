#pragma once
// A small debug panel that opens on a given tab.
#include <string>

#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TabsWidget.h"

class UI_DebugMenuSceneryFeaturesExplorer : public KorvUI {
public:
    engine::Ref<TabsWidget> _tabsWidget;
    void SelectTab(const std::string& tabName);
};
