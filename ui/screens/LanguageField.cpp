/*
 * Fills the language list from the server configuration and labels the opening button. Awake
 * either fills at once or waits for OnInitEvent, and each code becomes an entry made from the
 * prefab.
 */
#include "ui/screens/LanguageField.h"

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"
#include "ui/screens/LanguageButtonWidget.h"

void LanguageField::Awake() {
    KorvUI::Awake();
    ConfigSettings* config = ConfigSettings::Instance();
    if (config && config->IsInit())
        UpdateDropdown();
    else
        ConfigSettings::OnInitEvent += UpdateCallback();
}

void LanguageField::OnDestroy() {
    ConfigSettings::OnInitEvent -= UpdateCallback();
    KorvUI::OnDestroy();
}

void LanguageField::UpdateDropdown() {
    // Unsubscribing first keeps the fill to one time: a further OnInitEvent would add each
    // language again.
    ConfigSettings::OnInitEvent -= UpdateCallback();
    if (_prefabItem.empty()) {
        engine::Debug::LogError("There is no prefab for languages");
        return;
    }
    if (auto settings = ConfigSettings::Settings())
        for (const std::string& code : settings->languages)
            if (_dropdown) _dropdown->AddItem(code, CreateItem(code));
    // The name table holds lower-case codes, so "FR" has to become "fr" to give "Français".
    if (_buttonLabel)
        _buttonLabel->text =
            LanguageButtonWidget::GetLanguageLabelText(ToLowerText(i18n::GetInstance()->language()));
}

engine::GameObject* LanguageField::CreateItem(const std::string& key) {
    engine::GameObject* go = engine::Prefab::Instantiate(_prefabItem);
    if (!go) return nullptr;
    go->set_name(key);
    if (auto* widget = go->GetComponent<LanguageButtonWidget>()) widget->set_LanguageKey(key);
    return go;
}

void LanguageField::ShowDropdown() {
    // In any other display state the tap is ignored.
    if (_dropdown && _dropdown->DisplayState() == DisplayStateAttribute::HIDDEN) _dropdown->Show();
}
