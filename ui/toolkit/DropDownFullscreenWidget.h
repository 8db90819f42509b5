#pragma once
// A full-screen list of entries keyed by name (the language picker). A key is taken once:
// a second entry under it is destroyed.
#include <map>
#include <memory>
#include <string>

#include "ui/toolkit/KorvUI.h"

class DropDownFullscreenWidget : public KorvUI {
public:
    std::unique_ptr<std::map<std::string, engine::Ref<engine::GameObject>>> _buttonList;
    engine::Ref<engine::Transform> _parentContainer;

    void AddItem(const std::string& key, engine::GameObject* item);
};
