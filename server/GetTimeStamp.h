#pragma once
// The server's clock as last received, in whole seconds, and the poll that keeps every global
// reply key (energy, tiers, news...) fresh: one "ts_nrj" every 10 seconds while connected. The
// counter runs while not connected too; only the request waits for the connection.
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
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // The one caller waiting for the server time, if any.
    CallbackEventHandler callback;
    float secondesBetweenCheckServer = 10;
    // Seconds since the last poll; set above the period to poll on the next frame.
    float elapseTime = 0;

    // The live poller, made on a fresh "GetTimeStampContainer" object when there is none.
    static GetTimeStamp* GetInstance();
    // Asks once: posts "ts_nrj" when connected, else answers 0 at once. A failed poll is silent.
    engine::Routine GetServerTime(CallbackEventHandler callback);
    // Takes "time" from a reply when its text is a whole number; otherwise nothing happens.
    static void CallbackGetServerTime(const engine::Json& reply);
    static int32_t GetLastServerTime() { return lastServerTime; }

    void Start() override;
    void Update() override;
};
