/*
 * Turns its object off at start outside test builds; settings that are not there count as no test
 * build.
 */
#include "framework/DeactivateOnRelease.h"

#include "framework/ConfigSettings.h"

void DeactivateOnRelease::Start() {
    KorvMono::Start();
    auto settings = ConfigSettings::Settings();
    const bool test =
        settings && (settings->testBuild || (_keepWhileLoadedAsTestBuild && settings->testBuildAsLoaded));
    if (!test) gameObject()->SetActive(false);
}
