#pragma once
// Opens and closes the language popup (a second settings screen) with the back key and the
// pad focus, and switches the interface language.
#include <string>

#include "framework/KorvMono.h"

class UI_Settings;

class ChangeLanguage : public KorvMono {
public:
    engine::Ref<engine::GameObject> LanguagePopup;
    engine::Ref<UI_Settings> _settingsUI;

    void Open();
    void Close();
    void Change(std::string newLangue);

    void Awake() override;
};
