/*
 * Awake looks up the label that each launch rewrites.
 */
#include "ui/toolkit/LocalizationProcessScript.h"

#include "framework/i18n.h"

void LocalizationProcessScript::Awake() {
    KorvMono::Awake();
    _richText = GetComponent<engine::RichText>();
}

void LocalizationProcessScript::LaunchProcess() {
    if (!_translator) _translator = i18n::GetInstance();
    if (!_richText) return;
    // Must come before the text is overwritten, so that a later launch translates the key and not
    // an earlier translation.
    if (_localizationKey.empty()) _localizationKey = _richText->text;
    _richText->text =
        _localizationKey.empty() ? std::string() : _translator->getTranslation(_localizationKey);
}
