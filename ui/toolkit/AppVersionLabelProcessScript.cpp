#include "ui/toolkit/AppVersionLabelProcessScript.h"

#include "engine/Application.h"
#include "framework/ConfigSettings.h"

void AppVersionLabelProcessScript::Awake() {
    KorvMono::Awake();
    _richText = GetComponent<engine::RichText>();
}

void AppVersionLabelProcessScript::OnLocalize() {
    if (!_richText) return;
    // The settings first: loading the packaged ones sets the application's version.
    auto settings = ConfigSettings::Settings();
    std::string text = engine::Application::version;
    if (settings && settings->testBuild) text += " | TEST";
    _richText->text = text;
}
