#include "ui/screens/UI_ChaptersSeasonWindow.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "framework/ConsoleLog.h"
#include "story/Chapter.h"

void UI_ChaptersSeasonWindow::UpdateList(const std::vector<std::any>& data) {
    std::vector<std::shared_ptr<Chapter>> chapters;
    for (const auto& item : data) {
        const auto* chapter = std::any_cast<std::shared_ptr<Chapter>>(&item);
        if (!chapter || !*chapter) {
            if (ConsoleLog::EnableErrorLogs())
                engine::Debug::LogError(
                    ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Data is not an array of chapters"));
            return;
        }
        chapters.push_back(*chapter);
    }
    for (const auto& chapter : chapters) {
        if (UI_ItemChapterButton* tile = GetItem(chapter->AbsoluteConfigId())) {
            tile->SetData(chapter);
            continue;
        }
        if (_itemTemplate.empty() || !engine::Prefab::Exists(_itemTemplate)) continue;
        engine::GameObject* go = engine::Prefab::Instantiate(_itemTemplate, _parentItem.get());
        auto* tile = go ? go->GetComponent<UI_ItemChapterButton>() : nullptr;
        if (!tile) {
            if (go) engine::Object::Destroy(go);
            continue;
        }
        go->set_name(chapter->DisplayName());
        tile->SetData(chapter);
        _itemsDict.emplace_back(chapter->AbsoluteConfigId(), tile);
    }
}

UI_ItemChapterButton* UI_ChaptersSeasonWindow::GetItem(int32_t absoluteId) const {
    for (const auto& [id, tile] : _itemsDict)
        if (id == absoluteId) return tile.get();
    return nullptr;
}

engine::Routine UI_ChaptersSeasonWindow::ShowItemsCoroutine() {
    const auto tiles = _itemsDict;
    for (const auto& [id, tile] : tiles) {
        if (tile) tile->Show();
        co_await engine::WaitForSeconds{ItemDelaySeconds};
    }
    TriggerProcessScripts();
}

engine::Routine UI_ChaptersSeasonWindow::HideItemsCoroutine() {
    const auto tiles = _itemsDict;
    for (const auto& [id, tile] : tiles) {
        if (tile) tile->Hide();
        co_await engine::WaitForSeconds{ItemDelaySeconds};
    }
}
