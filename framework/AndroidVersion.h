#pragma once
// The device's Android API level, read through the platform's Java bridge.
class AndroidVersion {
public:
    static int GetSDKLevel();
};
