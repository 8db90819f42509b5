/*
 * Translates the game's reports into named events with typed parameters for the analytics SDK.
 * Fixed reports build their parameter lists with the small helpers below, while custom events
 * convert each map entry through ToParameter and add the default parameters after the caller's.
 * Init runs apart from this: it starts a dependency check whose result travels from the SDK's
 * thread through ActionDispatcher to OnDependencyCheck, which sets readiness. No report waits for
 * that result.
 */
#include "services/tracking/FirebaseAnalyticsTracker.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine/Log.h"
#include "framework/ActionDispatcher.h"
#include "framework/ConsoleLog.h"
#include "services/tracking/TrackingEvents.h"

using platform::AnalyticsSdk;

namespace {
using P = AnalyticsSdk::Parameter;

// Text, Integer and Number fix the type the SDK receives: an int is widened to int64_t and a float
// to double, so callers need no casts.
P Text(std::string name, std::string value) {
    return P{std::move(name), std::move(value)};
}
P Integer(std::string name, int64_t value) {
    return P{std::move(name), value};
}
P Number(std::string name, double value) {
    return P{std::move(name), value};
}

// The four coordinates shared by story steps, choices and secret scenes. All are plain ints, so
// swapped arguments would compile and be reported under the wrong names.
std::vector<P> Position(int season, int chapter, int scene, int phrase) {
    return {Integer("progressSeason", season), Integer("progressChapter", chapter),
            Integer("progressScene", scene), Integer("progressPhrase", phrase)};
}

// Decimal amounts (prices here, and decimals among a custom event's parameters) go to the SDK as
// the decimal's double, on purpose not narrowed to single precision first: that would report
// 4.99 as 4.98999977, a price the store never charged.
std::vector<P> Purchase(const engine::Decimal& amount, const std::string& currency,
                        const std::string& productID, const std::string& transactionID) {
    return {Number("amount", amount.ToDouble()), Text("currency", currency), Text("productID", productID),
            Text("transactionID", transactionID)};
}
}  // namespace

void FirebaseAnalyticsTracker::Init() {
    ActionDispatcher::Initialize();  // made here, on the main thread, for the hand-over
    // The Ref is carried through both callbacks and tested only in the inner one, on the main
    // thread, because the tracker may be gone by the time the check ends.
    engine::Ref<FirebaseAnalyticsTracker> self(this);
    AnalyticsSdk::CheckAndFixDependenciesAsync([self](AnalyticsSdk::DependencyStatus status) {
        // On the SDK's thread: nothing is touched here but the dispatcher's queue.
        ActionDispatcher::RunOnMainThread([self, status] {
            if (FirebaseAnalyticsTracker* tracker = self.get()) tracker->OnDependencyCheck(status);
        });
    });
}

// Any status but Available is logged as an error and changes nothing else; there is no retry here.
void FirebaseAnalyticsTracker::OnDependencyCheck(AnalyticsSdk::DependencyStatus status) {
    if (status == AnalyticsSdk::DependencyStatus::Available) {
        SetAsInitialized();
        return;
    }
    engine::Debug::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                            AnalyticsSdk::Name(status));
}

namespace {
// `key` and `value` are moved from when they are rvalues.
template <class Key, class Val>
P ToParameter(Key&& key, Val&& value) {
    // Enumeration values go as their number here, whereas CompactJson writes their names. Kinds
    // without a case of their own, booleans among them, fall to the default and go as text.
    switch (value.kind()) {
        // The SDK takes no null parameter: a null value (an unknown A/B group) goes as "".
        case engine::Value::Kind::Null:
            return Text(std::forward<Key>(key), "");
        case engine::Value::Kind::Text:
            // Val is a reference type when the caller passes an lvalue, as TrackCustomEvent does
            // with its const map, and the text is then copied. Only an rvalue, as from
            // ToParameters, may have its text moved out.
            if constexpr (std::is_lvalue_reference_v<Val>)
                return Text(std::forward<Key>(key), *value.Text());
            else
                return Text(std::forward<Key>(key), std::move(*value.Text()));
        case engine::Value::Kind::Integer:
            return Integer(std::forward<Key>(key), *value.Integer());
        case engine::Value::Kind::Enumeration:
            return Integer(std::forward<Key>(key), value.Enumeration()->value);
        case engine::Value::Kind::Decimal:
            return Number(std::forward<Key>(key), value.Decimal()->ToDouble());
        default:
            return Text(std::forward<Key>(key), value.ToString());
    }
}
}  // namespace

// Takes the map by value so that its keys and texts can be moved into the result; a caller that
// still needs its map passes a copy.
std::vector<P> FirebaseAnalyticsTracker::ToParameters(TrackingParameters parameters) {
    std::vector<P> out;
    out.reserve(parameters.size());
    for (auto& [key, value] : std::move(parameters).Release())
        out.push_back(ToParameter(std::move(key), std::move(value)));
    return out;
}

void FirebaseAnalyticsTracker::TrackCustomEvent(const std::string& eventName,
                                                const TrackingParameters& eventParameters,
                                                bool trackCurrentEnergy, bool trackCurrentProgress) {
    // The name is copied because the argument is const: "shop.item.open" is logged as
    // "shop_item_open". Other characters are left alone.
    std::string name = eventName;
    std::replace(name.begin(), name.end(), '.', '_');
    // Converted straight from the caller's map: no copy of it is completed first.
    const auto defaults =
        TrackingEvents::DefaultParameters(eventParameters, trackCurrentEnergy, trackCurrentProgress, *this);
    std::vector<P> parameters;
    // Reserves room for both groups, so the vector does not reallocate while they are added: 3
    // caller entries and 2 defaults reserve 5.
    parameters.reserve(eventParameters.size() + defaults.count);
    for (const auto& [key, value] : eventParameters) parameters.push_back(ToParameter(key, value));
    // Defaults come after the caller's entries and are integers, so they skip ToParameter.
    for (const auto& [key, value] : defaults) parameters.push_back(Integer(key, value));
    AnalyticsSdk::LogEvent(std::move(name), std::move(parameters));
}

// The last argument, adAvailable, is not reported. Purpose and format are joined into one text, so
// Display with Banner gives "Display_Banner".
void FirebaseAnalyticsTracker::TrackAd(TrackingAdPurpose purpose, TrackingAdFormat format,
                                       const std::string& sender, bool) {
    AnalyticsSdk::LogEvent("ad_start", {Text("provider", sender), Text("adsType", AdsType(purpose, format))});
}

// Sends the same two parameters as ad_start, which lets both events be grouped alike. The loaded
// state, watch time and reward value are dropped.
void FirebaseAnalyticsTracker::TrackAdFinished(TrackingAdPurpose purpose, TrackingAdFormat format,
                                               const std::string& sender, bool, int, int) {
    AnalyticsSdk::LogEvent("ad_finished",
                           {Text("provider", sender), Text("adsType", AdsType(purpose, format))});
}

// Differs from TrackPurchase only in the event name; both drop the description.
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
    // No product or transaction is passed in at this stage, so Purchase can't be used and the
    // price and currency are listed directly.
    AnalyticsSdk::LogEvent("player_iap_intended",
                           {Number("amount", amount.ToDouble()), Text("currency", currency)});
}

void FirebaseAnalyticsTracker::TrackTutorialCompleted() {
    AnalyticsSdk::LogEvent("game_tutorial_completed");
}

void FirebaseAnalyticsTracker::TrackProgress(const std::string& eventName) {
    auto parts = TrackingEvents::SplitProgress(eventName);
    // A progress text without a second part is dropped, since parts[1] would be read out of range.
    if (parts.size() < 2) return;
    AnalyticsSdk::LogEvent("story_step", {Text("Cat", parts[0]), Text("SubCat", parts[1])});
}

// Logs the same event name as the text overload but with the four position numbers instead of Cat
// and SubCat, so a reader of story_step must expect either set. The story number and energy source
// are not sent.
void FirebaseAnalyticsTracker::TrackProgress(int, int season, int chapter, int scene, int phrase,
                                             EnergySpentType) {
    AnalyticsSdk::LogEvent("story_step", Position(season, chapter, scene, phrase));
}

// The level number is reported as a chapter, under an event of its own: levelID 7 sends chapter 7.
void FirebaseAnalyticsTracker::TrackProgress(int levelID) {
    AnalyticsSdk::LogEvent("story_chapter", {Integer("chapter", levelID)});
}

void FirebaseAnalyticsTracker::TrackProgressChoice(int season, int chapter, int scene, int phrase,
                                                   int choice) {
    // Starts from the shared position and adds the choice as a fifth parameter, so the first four
    // match those of story_step.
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
    // The flag becomes one of two fixed texts: true gives "Settings_Page", false "Homepage".
    AnalyticsSdk::LogEvent("game_consentpopup_display",
                           {Text("source", fromSettingsMenu ? "Settings_Page" : "Homepage")});
}
