/*
 * Raises the ready flag before the event goes out, so a handler that asks IsInit at once gets
 * true.
 */
#include "economy/InterstitialAds.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"

void InterstitialAds::SetAsInitialized() {
    _isInit = true;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Interstitial ads Initialized",
                                                 gameObject()->name()));
    _initializedEvent.Invoke(this);
}
