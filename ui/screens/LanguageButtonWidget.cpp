/*
 * Shows one language under its native name and marks it when it is the interface language. Setting
 * the key fills label and picture together, Start picks the picture again, and choosing the entry
 * passes the key, upper-cased, to i18n.
 */
#include "ui/screens/LanguageButtonWidget.h"

#include <array>
#include <utility>

#include "framework/TextCase.h"
#include "framework/i18n.h"

namespace {
// "Pусский" begins with the Latin capital P (U+0050), as the game has always written it.
constexpr std::array<std::pair<const char*, const char*>, 8> kNativeNames{{
    {"fr", "Français"},
    {"en", "English"},
    {"es", "Español"},
    {"de", "Deutsch"},
    {"it", "Italiano"},
    {"pt", "Português"},
    {"pl", "Polski"},
    {"ru", "P\u0443\u0441\u0441\u043a\u0438\u0439"},
}};

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return ToUpperText(a) == ToUpperText(b);
}
}  // namespace

std::string LanguageButtonWidget::GetLanguageLabelText(const std::string& language) {
    // Codes match exactly, so callers holding "FR" must lower-case it first, as LanguageField does
    // for its button.
    for (const auto& [code, name] : kNativeNames)
        if (language == code) return name;
    return "English";
}

void LanguageButtonWidget::set_LanguageKey(const std::string& value) {
    _languageKey = value;
    if (_label) _label->text = GetLanguageLabelText(value);
    UpdateSprite();
}

void LanguageButtonWidget::UpdateSprite() {
    // An entry without a key yet keeps its picture; set_LanguageKey calls here again once there is
    // one.
    if (!_image || _languageKey.empty()) return;
    _image->sprite =
        EqualIgnoringCase(i18n::GetInstance()->language(), _languageKey) ? _spriteOn : _spriteOff;
}

void LanguageButtonWidget::Start() {
    KorvUI::Start();
    UpdateSprite();
}

void LanguageButtonWidget::Select() {
    i18n::GetInstance()->ChangeLanguage(ToUpperText(_languageKey));
}
