/*
 * Logs a fixed error line; nothing is actually thrown here.
 */
#include "framework/ThrowMeAnException.h"

#include "engine/Log.h"

void ThrowMeAnException::CrashForMe() {
    engine::Debug::LogError("Exception: Button press exception");
}
