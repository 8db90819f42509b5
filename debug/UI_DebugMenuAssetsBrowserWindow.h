#pragma once
// The assets browser page: one row per resource of its kind, filled once on the first show.
// Names containing "_off" and repeated names give no row.
#include <optional>
#include <string>
#include <vector>

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "debug/UI_DebugMenuAssetsBrowserItem.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_DebugMenuAssetsBrowserWindow : public UI_SelectionWindow {
public:
    std::string _prefabItem;  // template path of a row
    engine::Ref<engine::Transform> _itemParent;
    MissingAssetType _type = MissingAssetType::BACKGROUND;
    std::optional<std::vector<std::string>> _resources;
    std::optional<std::vector<engine::Ref<UI_DebugMenuAssetsBrowserItem>>> _listInstances;

    void Show() override;
    void Fill();
};
