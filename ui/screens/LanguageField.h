#pragma once
// The language field: a button labelled with the current language that opens a full-screen list
// of the languages the server configuration offers, filled once when the configuration is in.
#include <string>

#include "engine/RichText.h"
#include "ui/toolkit/DropDownFullscreenWidget.h"
#include "ui/toolkit/KorvUI.h"

class LanguageField : public KorvUI {
public:
    engine::Ref<DropDownFullscreenWidget> _dropdown;
    std::string _prefabItem;  // resource path of the entry template (a LanguageButtonWidget)
    engine::Ref<engine::RichText> _buttonLabel;

    void UpdateDropdown();
    // Bound to the opening button.
    void ShowDropdown();
    engine::GameObject* CreateItem(const std::string& key);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Delegate<void()> UpdateCallback() {
        return engine::Delegate<void()>::Bind(this, &LanguageField::UpdateDropdown);
    }
};
