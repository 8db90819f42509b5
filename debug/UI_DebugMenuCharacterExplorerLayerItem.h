/*
 * Couples a label and a toggle with the layer name they stand for; either widget may be absent.
 */
#pragma once
// One row of the character explorer: a layer (or a heading) of the explored character.
#include <functional>
#include <string>

#include "engine/RichText.h"
#include "stage/CharacterInstance.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/ToggleExtended.h"

class UI_DebugMenuCharacterExplorerLayerItem : public KorvUI {
public:
    using ClickAction = std::function<void(UI_DebugMenuCharacterExplorerLayerItem*)>;

    engine::Ref<CharacterInstance> _character;
    std::string _layerName;
    // Empty for headings, which is how the explorer tells them from layers.
    ClickAction _onClickAction;
    engine::Ref<engine::RichText> _label;
    engine::Ref<ToggleExtended> _toggle;

    // Can differ from _layerName, since the explorer indents labels with "--- ".
    std::string LabelName() const { return _label ? _label->text : _layerName; }
    bool ToggleOn() const { return _toggle && _toggle->isOn(); }
    void SetToggleOn(bool value) {
        if (_toggle) _toggle->set_isOn(value);
    }
    void Init(CharacterInstance* character, std::string labelName, std::string layerName,
              ClickAction onClick);
    void UI_Click();
};
