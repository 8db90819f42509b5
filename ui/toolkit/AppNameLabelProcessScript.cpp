/*
 * Waking caches the rich text on the object, and each launch writes the configured name into it;
 * without settings the text stays as it was.
 */
#include "ui/toolkit/AppNameLabelProcessScript.h"

#include "framework/ConfigSettings.h"

void AppNameLabelProcessScript::Awake() {
    KorvMono::Awake();
    _richText = GetComponent<engine::RichText>();
}

void AppNameLabelProcessScript::OnLocalize() {
    if (!_richText) return;
    if (auto settings = ConfigSettings::Settings()) _richText->text = settings->appDisplayName;
}
