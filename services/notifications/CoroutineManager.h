#pragma once
// Routine host of static code: one instance, made on first use, whose scene object
// "CoroutineHandler" carries an empty behaviour and survives scene loads.
#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"

class CoroutineHandler : public KorvMono {};

class CoroutineManager {
public:
    static constexpr const char* ObjectName = "CoroutineHandler";

    static CoroutineManager& Instance();
    // Runs the routine on the host (made again when its object was destroyed).
    engine::Coroutine StartCoroutine(engine::Routine routine);

private:
    CoroutineManager() = default;
    CoroutineHandler* Host();
    engine::Ref<CoroutineHandler> _host;
};
