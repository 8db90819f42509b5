/*
 * Stores what a row stands for and, on a click, passes the row itself to its action.
 */
#include "debug/UI_DebugMenuCharacterExplorerLayerItem.h"

void UI_DebugMenuCharacterExplorerLayerItem::Init(CharacterInstance* character, std::string labelName,
                                                  std::string layerName, ClickAction onClick) {
    _character = character;
    _layerName = std::move(layerName);
    _onClickAction = std::move(onClick);
    if (_label) _label->text = std::move(labelName);
}

void UI_DebugMenuCharacterExplorerLayerItem::UI_Click() {
    // Headings are given a null action, so clicking them does nothing.
    if (_onClickAction) _onClickAction(this);
}
