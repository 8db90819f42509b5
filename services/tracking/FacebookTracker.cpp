/*
 * Reports purchases, progress, ratings and watched videos as app events of the social SDK, and
 * runs its log-in. Init and Login hand the SDK callbacks that come back through an engine::Ref,
 * and these finish the work in OnInitCompletedEventHandler and AuthCallback. The reports share the
 * gate MaySend, which asks for consent and the SDK's state each time. The access token is kept
 * only from a successful AuthCallback until Logout.
 */
#include "services/tracking/FacebookTracker.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/GDPRService.h"

using platform::SocialLoginSdk;

void FacebookTracker::VerboseLog(const std::string& label, const std::string& value) const {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), label, value));
}

// Leaves out _isInit on purpose of its result: the SDK may have been initialised elsewhere, and
// reports can then go out before this tracker is marked ready.
bool FacebookTracker::MaySend() const {
    return GDPRService::Instance()->TrackingConsent && SocialLoginSdk::IsInitialized();
}

void FacebookTracker::Init() {
    // When the SDK is already running, the tracker becomes ready at once, with neither a second
    // SDK start nor an ActivateApp call.
    if (_isInit || SocialLoginSdk::IsInitialized()) {
        SetAsInitialized();
        return;
    }
    // The callback may come later than this call, so it holds a Ref and tests it rather than using
    // a bare this.
    engine::Ref<FacebookTracker> self(this);
    SocialLoginSdk::Init([self] {
        if (FacebookTracker* tracker = self.get()) tracker->OnInitCompletedEventHandler();
    });
}

void FacebookTracker::OnInitCompletedEventHandler() {
    if (SocialLoginSdk::IsInitialized()) {
        SocialLoginSdk::ActivateApp();
    } else if (ConsoleLog::EnableErrorLogs()) {
        engine::Debug::LogError(ConsoleLog::LogFormat(
            ConsoleLog::TypeName(*this), "Facebook could not be initialized", "Maybe check the appID"));
    }
    // Runs after a failed start too, so readiness here means that the attempt has ended. MaySend
    // still asks the SDK, and so holds reports back after a failure.
    SetAsInitialized();
}

void FacebookTracker::OnApplicationPause(bool paused) {
    KorvMono::OnApplicationPause(paused);
    // Needs _isInit as well as the SDK's state, so a resume that comes before the start has
    // completed leaves the activation to OnInitCompletedEventHandler.
    if (!paused && _isInit && SocialLoginSdk::IsInitialized()) SocialLoginSdk::ActivateApp();
}

void FacebookTracker::Login() {
    if (!SocialLoginSdk::IsInitialized()) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Facebook loggin failed",
                                      "The FacebookTracker has not been initialized, you cannot log in."));
        return;
    }
    VerboseLog("Facebook logging state", "Trying to log, enter credentials");
    engine::Ref<FacebookTracker> self(this);
    SocialLoginSdk::LogInWithReadPermissions({"public_profile", "email"},
                                             [self](const SocialLoginSdk::LogInResult& result) {
                                                 if (FacebookTracker* tracker = self.get())
                                                     tracker->AuthCallback(result);
                                             });
}

// Success needs all three: not cancelled, no error text and a token present. In the other cases
// _accessToken keeps its earlier value, so a cancelled second log-in does not erase the first
// one's token.
void FacebookTracker::AuthCallback(const SocialLoginSdk::LogInResult& result) {
    std::string token = SocialLoginSdk::CurrentAccessToken();
    if (!result.cancelled && result.error.empty() && !token.empty()) {
        _accessToken = std::move(token);
        VerboseLog("Facebook logged in. User Id", SocialLoginSdk::CurrentUserId().value_or(""));
    } else if (result.cancelled) {
        VerboseLog("Facebook logging state", "Canceled");
    }
}

void FacebookTracker::Logout() {
    SocialLoginSdk::LogOut();
    // From here on ClientToken returns an empty optional.
    _accessToken.reset();
}

void FacebookTracker::TrackFirstPurchase(const std::string& productID, const engine::Decimal& amount,
                                         const std::string& currency, const std::string&,
                                         const std::string&) {
    if (!MaySend()) return;
    // The event's own value is a count of 1; the price goes among the parameters. TrackPurchase
    // uses the SDK's separate purchase call instead.
    SocialLoginSdk::LogAppEvent("fb_first_purchase", 1.0f,
                                {{"amount", amount}, {"currency", currency}, {"itemID", productID}});
    VerboseLog("Facebook tracking fisrt purchase done", amount.ToString() + " " + currency);
}

void FacebookTracker::TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                                    const std::string& currency, const std::string&, const std::string&) {
    if (!MaySend()) return;
    SocialLoginSdk::LogPurchase(amount, currency, {{"itemID", productID}});
    VerboseLog("Facebook tracking purchase done", amount.ToString() + " " + currency);
}

void FacebookTracker::TrackPurchaseIntended(const engine::Decimal& amount, const std::string& currency) {
    if (!MaySend()) return;
    // Here the price is the event's value, which is single precision, so 4.99 is sent as the
    // nearest float.
    SocialLoginSdk::LogAppEvent("fb_mobile_initiated_checkout", amount.ToSingle(),
                                {{"fb_currency", currency}});
    VerboseLog("Facebook tracking purchase intended", amount.ToString() + " " + currency);
}

void FacebookTracker::TrackTutorialCompleted() {
    if (!MaySend()) return;
    SocialLoginSdk::LogAppEvent("fb_mobile_tutorial_completion", std::nullopt, {});
    VerboseLog("Facebook tracking Tutorial", "completed");
}

// Only the chapter is reported, under the same event and key as the levelID overload: story 1,
// season 2, chapter 3 sends fb_level 3.
void FacebookTracker::TrackProgress(int, int, int chapter, int, int, EnergySpentType) {
    if (!MaySend()) return;
    SocialLoginSdk::LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", chapter}});
}

void FacebookTracker::TrackProgress(int levelID) {
    if (!MaySend()) return;
    SocialLoginSdk::LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", levelID}});
    VerboseLog("Facebook tracking Progress Level ID", std::to_string(levelID));
}

void FacebookTracker::TrackRated(float stars) {
    if (!MaySend()) return;
    // The rating is the event's value, with no parameters: 4.5 stars sends 4.5.
    SocialLoginSdk::LogAppEvent("fb_mobile_rate", stars, {});
    VerboseLog("Facebook tracking Rated", LogText(stars).str());
}

void FacebookTracker::TrackRewardingVideoWatched() {
    if (!MaySend()) return;
    SocialLoginSdk::LogAppEvent("RewardedVideo", 1.0f, {});
    VerboseLog("Facebook tracking Rewarding Video Watched", "completed");
}
