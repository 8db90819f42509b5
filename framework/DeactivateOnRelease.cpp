#include "framework/DeactivateOnRelease.h"

#include "framework/ConfigSettings.h"

void DeactivateOnRelease::Start() {
    KorvMono::Start();
    auto settings = ConfigSettings::Settings();
    if (!settings || !settings->testBuild) gameObject()->SetActive(false);
}
