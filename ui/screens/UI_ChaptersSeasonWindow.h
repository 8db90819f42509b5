#pragma once
// A season's page of the chapter screen: one tile per chapter, kept by absolute id in the
// season's order and never removed; a later refresh hands each tile its chapter anew (the
// progress document rebuilds the chapters at every connect). Shown, it brings its tiles in one
// after the other.
#include <any>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/screens/UI_ItemChapterButton.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_ChaptersSeasonWindow : public UI_SelectionWindow {
public:
    static constexpr float ItemDelaySeconds = 0.01f;

    // In insertion order: the season's chapter order.
    std::vector<std::pair<int32_t, engine::Ref<UI_ItemChapterButton>>> _itemsDict;

    // `data` holds std::shared_ptr<Chapter> items; anything else is refused whole.
    void UpdateList(const std::vector<std::any>& data) override;
    UI_ItemChapterButton* GetItem(int32_t absoluteId) const;

    engine::Routine ShowItemsCoroutine() override;
    engine::Routine HideItemsCoroutine() override;
};
