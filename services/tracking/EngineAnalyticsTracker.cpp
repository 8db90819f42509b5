/*
 * Forwards purchases and progress texts to the engine's analytics service. Each report reads the
 * consent from GDPRService at the moment of the call, so a change applies from the next report on.
 * Neither method looks at the tracker's readiness.
 */
#include "services/tracking/EngineAnalyticsTracker.h"

#include <optional>

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/GDPRService.h"
#include "platform/engineanalytics/EngineAnalytics.h"
#include "services/tracking/TrackingEvents.h"

using platform::EngineAnalytics;

void EngineAnalyticsTracker::TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                                           const std::string& currency, const std::string&,
                                           const std::string&) {
    if (!GDPRService::Instance()->TrackingConsent) return;
    EngineAnalytics::Transaction(productID, amount, currency, std::nullopt, std::nullopt);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), amount.ToString() + " " + currency));
}

void EngineAnalyticsTracker::TrackProgress(const std::string& eventName) {
    if (!GDPRService::Instance()->TrackingConsent) return;
    auto parts = TrackingEvents::SplitProgress(eventName);
    // A text with fewer than two parts is dropped without a log line. Parts after the second are
    // ignored, so "story", "start", "x" would send Cat "story" and SubCat "start".
    if (parts.size() < 2) return;
    EngineAnalytics::CustomEvent("Progress", {{"Cat", parts[0]}, {"SubCat", parts[1]}});
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), eventName));
}
