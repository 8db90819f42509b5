/*
 * Writes the display name into the object's label at start, adding " | TEST" for test builds.
 */
#include "framework/GetEpisodeName.h"

#include "engine/RichText.h"
#include "framework/ConfigSettings.h"

void GetEpisodeName::Start() {
    auto* label = GetComponent<engine::RichText>();
    auto settings = ConfigSettings::Settings();
    if (!label || !settings) return;
    label->text = settings->appDisplayName + (settings->testBuild ? " | TEST" : "");
}
