#include "ui/toolkit/AppVersionLabelProcessScript.h"

#include "engine/Application.h"
#include "framework/ConfigSettings.h"

void AppVersionLabelProcessScript::Awake() {
    KorvMono::Awake();
    _richText = GetComponent<engine::RichText>();
}

void AppVersionLabelProcessScript::OnLocalize() {
    if (!_richText) return;
    std::string text = engine::Application::version;
    if (auto settings = ConfigSettings::Settings(); settings && settings->testBuild) text += " | TEST";
    _richText->text = text;
}
