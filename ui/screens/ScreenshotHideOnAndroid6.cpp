/*
 * Checks the level once, at Start: 22 leaves the object active, 23 switches it off.
 */
#include "ui/screens/ScreenshotHideOnAndroid6.h"

#include "framework/AndroidVersion.h"

void ScreenshotHideOnAndroid6::Start() {
    KorvMono::Start();
    if (AndroidVersion::GetSDKLevel() > LastLevelShown) gameObject()->SetActive(false);
}
