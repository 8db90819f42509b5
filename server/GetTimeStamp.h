#pragma once
// The server's clock as last received, in whole seconds. Least form for now: only what the
// reply dispatch hands it; the 10-second poll comes with the player session.
#include <cstdint>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"

class GetTimeStamp : public KorvMono {
public:
    using CallbackEventHandler = engine::Delegate<void(int32_t)>;

    static constexpr const char* ContainerName = "GetTimeStampContainer";
    static engine::Ref<GetTimeStamp> Instance;
    static int32_t lastServerTime;

    // The one caller waiting for the server time, if any.
    CallbackEventHandler callback;

    // The live poller, made on a fresh "GetTimeStampContainer" object when there is none.
    static GetTimeStamp* GetInstance();
    // Takes "time" from a reply when its text is a whole number; otherwise nothing happens.
    static void CallbackGetServerTime(const engine::Json& reply);
    static int32_t GetLastServerTime() { return lastServerTime; }

    void Start() override;
};
