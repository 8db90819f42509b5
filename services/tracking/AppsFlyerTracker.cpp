/*
 * Starts the attribution SDK and turns purchases, level progress and tutorial completion into its
 * named events. Init starts the SDK and then passes the stored consent to SetConsent, which sets
 * the flag that MaySend reads before each report. Event values are sent as text, and every report
 * is followed by a verbose log line.
 */
#include "services/tracking/AppsFlyerTracker.h"

#include "engine/Log.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "platform/attribution/AttributionSdk.h"

using platform::AttributionSdk;

namespace {
// Asks the running platform object when there is one, otherwise the stored launch count. A missing
// count reads as 1, and 1 < 2 makes it a first launch; a count of 2 does not.
bool FirstLaunch() {
    if (KorvPlatformMain* main = KorvPlatformMain::Instance.get()) return main->IsFirstLaunch();
    return MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 1) < 2;
}
}  // namespace

void AppsFlyerTracker::VerboseLog(const std::string& label, const std::string& value) const {
    if (!ConsoleLog::EnableVerboseLogs()) return;
    engine::Debug::Log(value.empty() ? ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), label)
                                     : ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), label, value));
}

void AppsFlyerTracker::Init() {
    const bool consent = GDPRService::Instance()->TrackingConsent;
    const bool firstLaunch = FirstLaunch();
    // The _isInit test keeps a repeated Init from starting the SDK a second time.
    if (!_isInit && (firstLaunch || consent)) {
        if (DebugBuild) AttributionSdk::setIsDebug(true);
        auto settings = ConfigSettings::Settings();
        AttributionSdk::initSDK(DEV_KEY, settings ? settings->bundleID : std::string());
        AttributionSdk::startSDK();
        VerboseLog("AppsFlyer starting install",
                   std::string("First launch of app : ") + (firstLaunch ? "True" : "False"));
        // Has to follow startSDK: on a first launch without consent the SDK is started and then
        // stopped again by this call.
        SetConsent(consent);
    }
    SetAsInitialized();
}

void AppsFlyerTracker::SetConsent(bool consent) {
    _consent = consent;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "AppsFlyer tracking optin", consent));
    _trackingConsent = consent;
    // A refusal stops the SDK itself, beyond the flag that holds back this tracker's own reports.
    if (!consent) AttributionSdk::stopSDK(true);
}

void AppsFlyerTracker::TrackFirstPurchase(const std::string&, const engine::Decimal& amount,
                                          const std::string& currency, const std::string&,
                                          const std::string&) {
    if (!MaySend()) return;
    // The price travels as af_cost here but as af_revenue in TrackPurchase, so the two events
    // can't be read with the same key.
    AttributionSdk::sendEvent(
        "af_first_purchase",
        {{"af_cost", amount.ToString()}, {"af_currency", currency}, {"af_quantity", "1"}});
    VerboseLog("AppsFlyer tracking first purchase done", amount.ToString() + " " + currency);
}

void AppsFlyerTracker::TrackPurchase(const std::string&, const engine::Decimal& amount,
                                     const std::string& currency, const std::string&, const std::string&) {
    if (!MaySend()) return;
    AttributionSdk::sendEvent(
        "af_purchase", {{"af_currency", currency}, {"af_revenue", amount.ToString()}, {"af_quantity", "1"}});
    VerboseLog("AppsFlyer tracking purchase done", amount.ToString() + " " + currency);
}

void AppsFlyerTracker::TrackProgress(int levelID) {
    if (!MaySend()) return;
    AttributionSdk::sendEvent("af_level_achieved", {{"af_level", std::to_string(levelID)}});
    VerboseLog("AppsFlyer tracking Progress Level ID", std::to_string(levelID));
}

void AppsFlyerTracker::TrackTutorialCompleted() {
    if (!MaySend()) return;
    AttributionSdk::sendEvent("af_tutorial_completion", {});
    VerboseLog("AppsFlyer tracking Tutorial completed");
}
