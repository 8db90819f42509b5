/*
 * Builds its rows lazily on Show, then leaves them in place. Fill gives up early while the row
 * path, the parent or the resource list is missing, so a later Show tries again.
 */
#include "debug/UI_DebugMenuAssetsBrowserWindow.h"

#include <set>

#include "engine/GameObject.h"
#include "engine/Prefab.h"

void UI_DebugMenuAssetsBrowserWindow::Show() {
    Fill();
    UI_SelectionWindow::Show();
}

void UI_DebugMenuAssetsBrowserWindow::Fill() {
    if (_listInstances || _prefabItem.empty() || !_itemParent) return;
    if (!_resources) {
        const std::vector<std::string>* list =
            RuntimeMissingAssetsStacktrace::Instance()->GetResourceListByType(_type);
        if (!list) return;
        // The copy is kept even when empty, so the list is fetched only once.
        _resources = *list;
    }
    if (_resources->empty()) return;
    // Set before the loop, so a pass that makes no row still counts as filled.
    _listInstances.emplace();
    std::set<std::string> taken;
    for (const std::string& name : *_resources) {
        if (name.find("_off") != std::string::npos || !taken.insert(name).second) continue;
        engine::GameObject* go = engine::Prefab::Instantiate(_prefabItem, _itemParent.get());
        auto* item = go ? go->GetComponent<UI_DebugMenuAssetsBrowserItem>() : nullptr;
        if (!item) continue;
        go->transform()->localScale = engine::Vector3::one();
        std::string filename = name;
        if (const size_t jpg = filename.find(".jpg"); jpg != std::string::npos) filename.erase(jpg, 4);
        item->SetFilename(filename);
        item->_type = _type;
        _listInstances->emplace_back(item);
    }
}
