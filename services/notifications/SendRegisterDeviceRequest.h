#pragma once
// Registers the device (model, operating system, resolution, push token) with the game server
// once the session is connected and the push token known, and again only when one of them
// changed since the last successful registration. The text compared is the one posted, stored
// on success, so a value that changes while the post is on its way is sent the next time.
#include <string>

#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "server/GetWWWCrypt.h"

class SendRegisterDeviceRequest : public KorvMono {
public:
    static constexpr const char* PrefsKey = "DeviceRegisterParameters";

    int _numberMaxOfRetries = 3;
    int _numberOfRetries = 0;

    // Each value in key order, followed by a comma.
    static std::string ComparisonText(const GetWWWCrypt::Fields& fields);

protected:
    void Start() override;

private:
    engine::Routine RegisterRoutine();
    void OnRegistered(std::string posted);
    void OnFailed();
};
