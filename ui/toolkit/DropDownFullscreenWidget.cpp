/*
 * Files each new entry under its key and moves it into the container, creating the map on first
 * use; the scale is reset after reparenting, which can change it.
 */
#include "ui/toolkit/DropDownFullscreenWidget.h"

void DropDownFullscreenWidget::AddItem(const std::string& key, engine::GameObject* item) {
    if (!item) return;
    if (!_buttonList)
        _buttonList = std::make_unique<std::map<std::string, engine::Ref<engine::GameObject>>>();
    if (_buttonList->count(key)) {
        engine::Object::Destroy(item);
        return;
    }
    (*_buttonList)[key] = item;
    item->transform()->SetParent(_parentContainer.get());
    item->transform()->localScale = engine::Vector3::one();
}
