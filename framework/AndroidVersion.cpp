/*
 * Reads the static field through the bridge on each call, keeping no copy.
 */
#include "framework/AndroidVersion.h"

#include "platform/javabridge/JavaBridge.h"

int AndroidVersion::GetSDKLevel() {
    return platform::JavaBridge::GetStaticInt("android/os/Build$VERSION", "SDK_INT");
}
