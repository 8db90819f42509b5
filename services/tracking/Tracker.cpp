/*
 * Reports a tracker's readiness once: the flag is set before the event is raised, so a handler
 * that calls back in finds it set and returns.
 */
#include "services/tracking/Tracker.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/ConsoleLog.h"

void Tracker::SetAsInitialized() {
    if (_isInit) return;
    _isInit = true;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Tracker Initialized",
                                                 gameObject() ? gameObject()->name() : std::string()));
    _initializedEvent.Invoke(this);
}
