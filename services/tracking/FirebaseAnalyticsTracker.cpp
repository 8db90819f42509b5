#include "services/tracking/FirebaseAnalyticsTracker.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/ActionDispatcher.h"
#include "framework/ConsoleLog.h"
#include "services/tracking/TrackingEvents.h"

using platform::AnalyticsSdk;

namespace {
using P = AnalyticsSdk::Parameter;

P Text(std::string name, std::string value) {
    return P{std::move(name), std::move(value)};
}
P Integer(std::string name, int64_t value) {
    return P{std::move(name), value};
}
P Number(std::string name, double value) {
    return P{std::move(name), value};
}

std::vector<P> Position(int season, int chapter, int scene, int phrase) {
    return {Integer("progressSeason", season), Integer("progressChapter", chapter),
            Integer("progressScene", scene), Integer("progressPhrase", phrase)};
}

std::vector<P> Purchase(const engine::Decimal& amount, const std::string& currency,
                        const std::string& productID, const std::string& transactionID) {
    return {Number("amount", amount.ToDouble()), Text("currency", currency), Text("productID", productID),
            Text("transactionID", transactionID)};
}
}  // namespace

void FirebaseAnalyticsTracker::Init() {
    ActionDispatcher::Initialize();  // made here, on the main thread, for the hand-over
    engine::Ref<FirebaseAnalyticsTracker> self(this);
    AnalyticsSdk::CheckAndFixDependenciesAsync([self](AnalyticsSdk::DependencyStatus status) {
        // On the SDK's thread: nothing is touched here but the dispatcher's queue.
        ActionDispatcher::RunOnMainThread([self, status] {
            if (FirebaseAnalyticsTracker* tracker = self.get()) tracker->OnDependencyCheck(status);
        });
    });
}

void FirebaseAnalyticsTracker::OnDependencyCheck(AnalyticsSdk::DependencyStatus status) {
    if (status == AnalyticsSdk::DependencyStatus::Available) {
        SetAsInitialized();
        return;
    }
    engine::Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                            AnalyticsSdk::Name(status));
}

std::vector<P> FirebaseAnalyticsTracker::ToParameters(TrackingParameters parameters) {
    std::vector<P> out;
    out.reserve(parameters.size());
    for (auto& [key, value] : std::move(parameters).Release()) {
        switch (value.kind()) {
            case engine::Value::Kind::Null:
                out.push_back(Text(std::move(key), ""));
                break;
            case engine::Value::Kind::Text:
                out.push_back(Text(std::move(key), std::move(*value.Text())));
                break;
            case engine::Value::Kind::Integer:
                out.push_back(Integer(std::move(key), *value.Integer()));
                break;
            case engine::Value::Kind::Enumeration:
                out.push_back(Integer(std::move(key), value.Enumeration()->value));
                break;
            case engine::Value::Kind::Decimal:
                out.push_back(Number(std::move(key), value.Decimal()->ToDouble()));
                break;
            default:
                out.push_back(Text(std::move(key), value.ToString()));
                break;
        }
    }
    return out;
}

void FirebaseAnalyticsTracker::TrackCustomEvent(const std::string& eventName,
                                                const TrackingParameters& eventParameters,
                                                bool trackCurrentEnergy, bool trackCurrentProgress) {
    std::string name = eventName;
    std::replace(name.begin(), name.end(), '.', '_');
    // Room for the caller's keys and the seven defaults, so adding them moves nothing.
    TrackingParameters parameters;
    parameters.reserve(eventParameters.size() + 7);
    parameters = eventParameters;
    TrackingEvents::AddDefaultParameters(parameters, trackCurrentEnergy, trackCurrentProgress, *this);
    AnalyticsSdk::LogEvent(std::move(name), ToParameters(std::move(parameters)));
}

void FirebaseAnalyticsTracker::TrackAd(TrackingAdPurpose purpose, TrackingAdFormat format,
                                       const std::string& sender, bool) {
    AnalyticsSdk::LogEvent("ad_start", {Text("provider", sender), Text("adsType", AdsType(purpose, format))});
}

void FirebaseAnalyticsTracker::TrackAdFinished(TrackingAdPurpose purpose, TrackingAdFormat format,
                                               const std::string& sender, bool, int, int) {
    AnalyticsSdk::LogEvent("ad_finished",
                           {Text("provider", sender), Text("adsType", AdsType(purpose, format))});
}

void FirebaseAnalyticsTracker::TrackFirstPurchase(const std::string& productID, const engine::Decimal& amount,
                                                  const std::string& currency,
                                                  const std::string& transactionID, const std::string&) {
    AnalyticsSdk::LogEvent("player_iap_first", Purchase(amount, currency, productID, transactionID));
}

void FirebaseAnalyticsTracker::TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                                             const std::string& currency, const std::string& transactionID,
                                             const std::string&) {
    AnalyticsSdk::LogEvent("player_iap", Purchase(amount, currency, productID, transactionID));
}

void FirebaseAnalyticsTracker::TrackPurchaseIntended(const engine::Decimal& amount,
                                                     const std::string& currency) {
    AnalyticsSdk::LogEvent("player_iap_intended",
                           {Number("amount", amount.ToDouble()), Text("currency", currency)});
}

void FirebaseAnalyticsTracker::TrackTutorialCompleted() {
    AnalyticsSdk::LogEvent("game_tutorial_completed");
}

void FirebaseAnalyticsTracker::TrackProgress(const std::string& eventName) {
    auto parts = TrackingEvents::SplitProgress(eventName);
    if (parts.size() < 2) return;
    AnalyticsSdk::LogEvent("story_step", {Text("Cat", parts[0]), Text("SubCat", parts[1])});
}

void FirebaseAnalyticsTracker::TrackProgress(int, int season, int chapter, int scene, int phrase,
                                             EnergySpentType) {
    AnalyticsSdk::LogEvent("story_step", Position(season, chapter, scene, phrase));
}

void FirebaseAnalyticsTracker::TrackProgress(int levelID) {
    AnalyticsSdk::LogEvent("story_chapter", {Integer("chapter", levelID)});
}

void FirebaseAnalyticsTracker::TrackProgressChoice(int season, int chapter, int scene, int phrase,
                                                   int choice) {
    auto parameters = Position(season, chapter, scene, phrase);
    parameters.push_back(Integer("choice", choice));
    AnalyticsSdk::LogEvent("story_choice", std::move(parameters));
}

void FirebaseAnalyticsTracker::TrackSecretSceneOpen(int season, int chapter, int scene, int phrase) {
    AnalyticsSdk::LogEvent("secretScene_opening", Position(season, chapter, scene, phrase));
}

void FirebaseAnalyticsTracker::TrackRated(float stars) {
    AnalyticsSdk::LogEvent("player_rated", {Number("stars", stars)});
}

void FirebaseAnalyticsTracker::TrackRewardingVideoWatched() {
    AnalyticsSdk::LogEvent("ad_reward_watched");
}

void FirebaseAnalyticsTracker::TrackConsentPopupDisplay(bool fromSettingsMenu) {
    AnalyticsSdk::LogEvent("game_consentpopup_display",
                           {Text("source", fromSettingsMenu ? "Settings_Page" : "Homepage")});
}
