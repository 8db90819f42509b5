/*
 * Simulates an ad network inside the game: loads and shows follow a script set through the Set
 * methods, and each call is recorded for later inspection. All data lives in one State reached
 * through S(). A load or show changes the flags at once and queues its events with Later; Poll,
 * which has to be called regularly, raises those that are due and refreshes the ad screen.
 * Rewarded videos load by themselves once Init names their unit, whereas interstitials need a
 * LoadInterstitial call each time.
 */
#include "platform/ads/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/RunReset.h"
#include "engine/Time.h"

namespace platform {

namespace {
// A queued event. Both the frame and the time must be reached, and `order` settles ties between
// events with equal times.
struct Due {
    int64_t frame = 0;  // not before this frame
    double at = 0;      // nor before this time
    uint64_t order = 0;
    std::function<void()> raise;
};

// The network's own full-screen player, drawn over the whole game while an ad plays: a dark
// sheet with the ad's title, the seconds left and a close button that wakes at the end.
struct AdScreen {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::RichText> countdown;
    engine::Ref<engine::Button> close;
    // On the unscaled clock, like `Due::at`.
    double end = 0;
};

// Everything the simulation knows, kept in one struct so that a reset can replace it whole.
struct State {
    AdMediation::InterstitialEvents interstitial;
    AdMediation::RewardedEvents rewarded;
    std::vector<Due> due;
    uint64_t nextOrder = 0;

    // Script.
    bool rewardedFills = true;
    double rewardedLoad = AdMediation::DefaultLoadSeconds;
    double rewardedLength = AdMediation::DefaultRewardedLengthSeconds;
    AdMediation::RewardedOutcome rewardedOutcome = AdMediation::RewardedOutcome::Granted;
    AdMediation::LoadOutcome interstitialLoad = AdMediation::LoadOutcome::Fill;
    double interstitialLoadSeconds = AdMediation::DefaultLoadSeconds;
    double interstitialLength = AdMediation::DefaultInterstitialLengthSeconds;
    AdMediation::InterstitialOutcome interstitialOutcome = AdMediation::InterstitialOutcome::Shown;
    std::function<void(const std::string&)> reporter;

    // SDK state.
    bool rewardedUnit = false;
    bool rewardedAvailable = false;
    // Set while a load is queued, so that a second request does not queue another.
    bool rewardedLoading = false;
    bool rewardedShowing = false;
    bool interstitialReady = false;
    bool interstitialLoading = false;
    bool interstitialShowing = false;

    // Records.
    std::vector<AdMediation::InitCall> inits;
    std::string userId;
    std::vector<bool> consents;
    std::vector<bool> pauses;
    bool adaptersDebug = false;
    // Each entry is the number of Init calls made before that validation; 0 means it ran before
    // the first.
    std::vector<size_t> validations;
    // The three counters count calls, including those that were refused or failed.
    int interstitialLoads = 0;
    int interstitialShows = 0;
    int rewardedShows = 0;

    AdScreen screen;
};

State& S() {
    // Built on first use, so it does not depend on the initialisation order of other files'
    // globals.
    static State state;
    return state;
}

double Now() {
    // Unscaled, so ads keep running while the game's time scale is 0.
    return engine::Time::unscaledTimeAsDouble;
}

// Raised from Poll, in the next frame at the earliest, `after` seconds from now at the earliest.
void Later(double after, std::function<void()> raise) {
    auto& s = S();
    // A delay of 0 still waits for the next frame, so handlers do not run inside the call that
    // caused the event. Queued in frame 10 at 5.0 s with a delay of 1, an event waits for frame 11
    // and for 6.0 s.
    s.due.push_back({engine::Time::frameCount + 1, Now() + after, s.nextOrder++, std::move(raise)});
}

void Report(const std::string& line) {
    if (S().reporter) S().reporter(line);
}

// Anchors are fractions of the parent; with the default zero offsets the part fills exactly its
// anchor box.
engine::GameObject* Part(const std::string& name, engine::Transform* parent, engine::Vector2 anchorMin,
                         engine::Vector2 anchorMax, engine::Vector2 offsetMin = {},
                         engine::Vector2 offsetMax = {}) {
    auto* go = engine::GameObject::Create(name, parent);
    auto* r = go->AddComponent<engine::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = {0.5f, 0.5f};
    r->SetOffsetMin(offsetMin);
    r->SetOffsetMax(offsetMax);
    return go;
}

engine::RichText* Text(engine::GameObject* go, const std::string& text, float size) {
    auto* label = go->AddComponent<engine::RichText>();
    label->text = text;
    label->fontSize = size;
    label->alignment = engine::TextAlignmentOptions::Center;
    label->color = engine::Color{1, 1, 1, 1};
    return label;
}

std::string SecondsLeft(double end) {
    // Rounded up, so 4.2 seconds left read "5 s". The small tolerance keeps a remainder of 3 plus
    // rounding error from reading "4 s", and a passed end reads "0 s".
    return std::to_string(std::max(0, static_cast<int>(std::ceil(end - Now() - 1e-9)))) + " s";
}

void ShowScreen(const std::string& title, double length) {
    auto& screen = S().screen;
    // At most one ad screen is kept; a leftover one is replaced.
    if (screen.root) engine::Object::Destroy(screen.root.get());
    auto* root = Part("AdNetworkScreen", nullptr, {0, 0}, {1, 1});
    root->AddComponent<engine::Canvas>()->sortingOrder = AdMediation::ScreenSortingOrder;
    // The ad has to survive a scene change that happens while it plays.
    engine::GameObject::DontDestroyOnLoad(root);
    Part("Sheet", root->transform(), {0, 0}, {1, 1})->AddComponent<engine::Image>()->color =
        engine::Color{0.03f, 0.03f, 0.05f, 1};
    Text(Part("Title", root->transform(), {0.1f, 0.55f}, {0.9f, 0.65f}), title, 56);
    screen.countdown = Text(Part("Countdown", root->transform(), {0.3f, 0.45f}, {0.7f, 0.52f}), "", 44);
    // Both anchors sit in the top right corner, so the offsets alone give the size: 110 by 110, 40
    // in from each edge.
    auto* close = Part("Close", root->transform(), {1, 1}, {1, 1}, {-150, -150}, {-40, -40});
    close->AddComponent<engine::Image>()->color = engine::Color{0.2f, 0.2f, 0.24f, 1};
    screen.close = close->AddComponent<engine::Button>();
    // TickScreen enables it once the end time is reached.
    screen.close->interactable = false;
    auto* mark = Part("Label", close->transform(), {0, 0}, {1, 1});
    Text(mark, "X", 56);
    screen.root = root;
    screen.end = Now() + length;
    screen.countdown->text = SecondsLeft(screen.end);
}

void TickScreen() {
    auto& screen = S().screen;
    if (!screen.root) return;
    if (engine::RichText* label = screen.countdown.get()) label->text = SecondsLeft(screen.end);
    if (engine::Button* close = screen.close.get()) close->interactable = Now() >= screen.end - 1e-9;
}

void CloseScreen() {
    auto& screen = S().screen;
    if (screen.root) engine::Object::Destroy(screen.root.get());
    // Clears the references and the end time together, so TickScreen finds no root and does
    // nothing.
    screen = AdScreen{};
}

void LoadRewarded() {
    auto& s = S();
    // Safe to call at any moment: it starts a load only if the unit is initialised, ads fill, and
    // none is waiting or on its way.
    if (!s.rewardedUnit || !s.rewardedFills || s.rewardedAvailable || s.rewardedLoading) return;
    s.rewardedLoading = true;
    Later(s.rewardedLoad, [] {
        auto& st = S();
        st.rewardedLoading = false;
        // Checked again on arrival, since the fill may have been switched off during the load;
        // then no event is raised.
        if (!st.rewardedFills || st.rewardedAvailable) return;
        st.rewardedAvailable = true;
        st.rewarded.onAvailabilityChanged.Invoke(true);
    });
}
}  // namespace

AdMediation::InterstitialEvents& AdMediation::Interstitial() {
    return S().interstitial;
}

AdMediation::RewardedEvents& AdMediation::Rewarded() {
    return S().rewarded;
}

void AdMediation::SetUserId(std::string id) {
    S().userId = std::move(id);
}

void AdMediation::SetAdaptersDebug(bool on) {
    S().adaptersDebug = on;
}

void AdMediation::SetConsent(bool consent) {
    S().consents.push_back(consent);
}

void AdMediation::Init(std::string appKey, std::vector<AdUnit> units) {
    auto& s = S();
    // `units` is copied, not moved, because the search below still needs it. The debug flag is
    // recorded as it stands now, so it has to be set before Init to show up here.
    s.inits.push_back({std::move(appKey), units, s.adaptersDebug});
    if (std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end()) {
        s.rewardedUnit = true;
        LoadRewarded();
    }
}

void AdMediation::ValidateIntegration() {
    S().validations.push_back(S().inits.size());
}

bool AdMediation::IsInterstitialReady() {
    return S().interstitialReady;
}

void AdMediation::LoadInterstitial() {
    auto& s = S();
    ++s.interstitialLoads;
    // Thrown before any flag changes, so a later call can still start a load.
    if (s.interstitialLoad == LoadOutcome::Throw) throw std::runtime_error("interstitial load refused");
    // With a load pending or an ad ready the call is counted but raises no event.
    if (s.interstitialLoading || s.interstitialReady) return;
    s.interstitialLoading = true;
    // The outcome is fixed at the request; changing the script during the load affects only the
    // next one.
    const bool fills = s.interstitialLoad == LoadOutcome::Fill;
    Later(s.interstitialLoadSeconds, [fills] {
        auto& st = S();
        st.interstitialLoading = false;
        if (fills) {
            st.interstitialReady = true;
            st.interstitial.onAdReady.Invoke();
        } else {
            st.interstitial.onAdLoadFailed.Invoke(NoFill);
        }
    });
}

void AdMediation::ShowInterstitial() {
    auto& s = S();
    ++s.interstitialShows;
    // A failed show leaves the ready flag alone, so an ad that was ready stays ready.
    if (!s.interstitialReady || s.interstitialOutcome == InterstitialOutcome::FailedToShow) {
        Later(0, [] {
            Report("interstitial failed to show");
            S().interstitial.onAdShowFailed.Invoke(NotReady);
        });
        return;
    }
    // Showing uses the ad up; another one needs a new LoadInterstitial.
    s.interstitialReady = false;
    s.interstitialShowing = true;
    const bool clicked = s.interstitialOutcome == InterstitialOutcome::Clicked;
    Report("interstitial shown");
    ShowScreen("Advertisement", s.interstitialLength);
    Later(0, [] {
        S().interstitial.onAdOpened.Invoke();
        S().interstitial.onAdShowSucceeded.Invoke();
    });
    if (clicked)
        Later(s.interstitialLength / 2, [] {
            Report("interstitial clicked");
            S().interstitial.onAdClicked.Invoke();
        });
    Later(s.interstitialLength, [] {
        Report("interstitial closed");
        // The screen and the flag are cleared before the event, so a handler of onAdClosed already
        // sees AdOnScreen false.
        CloseScreen();
        S().interstitialShowing = false;
        S().interstitial.onAdClosed.Invoke();
    });
}

bool AdMediation::AdOnScreen() {
    return S().rewardedShowing || S().interstitialShowing;
}

bool AdMediation::IsRewardedVideoAvailable() {
    return S().rewardedAvailable;
}

void AdMediation::ShowRewardedVideo() {
    auto& s = S();
    ++s.rewardedShows;
    // A new video can become available while one is playing, if the fill is switched during it, so
    // the showing flag is tested separately.
    if (!s.rewardedAvailable || s.rewardedShowing || s.rewardedOutcome == RewardedOutcome::FailedToShow) {
        Later(0, [] {
            Report("rewarded video failed to show");
            S().rewarded.onAdShowFailed.Invoke(NotReady);
        });
        return;
    }
    s.rewardedAvailable = false;
    s.rewardedShowing = true;
    // Outcome and length are read once, so script changes during the video do not alter its
    // ending.
    const bool granted = s.rewardedOutcome == RewardedOutcome::Granted;
    const double length = s.rewardedLength;
    Report("rewarded video started");
    // A scripted length of 30 seconds gives a 30 second screen when the reward is granted and 15
    // when it is not.
    ShowScreen("Rewarded video", granted ? length : length / 2);
    Later(0, [] {
        auto& st = S();
        // IsRewardedVideoAvailable has answered false since the show call; listeners hear of it
        // only now.
        st.rewarded.onAvailabilityChanged.Invoke(false);
        st.rewarded.onAdOpened.Invoke();
        st.rewarded.onAdStarted.Invoke();
    });
    // Closed early: the player leaves halfway, before the reward.
    Later(granted ? length : length / 2, [granted] {
        auto& st = S();
        // The reward event comes before the close event, so a handler of onAdClosed can already
        // know whether the reward was earned.
        if (granted) {
            st.rewarded.onAdEnded.Invoke();
            Report("rewarded video watched, reward granted");
            st.rewarded.onAdRewarded.Invoke(Placement);
        } else {
            Report("rewarded video closed before the reward");
        }
        CloseScreen();
        st.rewardedShowing = false;
        st.rewarded.onAdClosed.Invoke();
        // Reloading starts after the close handlers have run, so the next availability event
        // cannot arrive before a later poll.
        LoadRewarded();
    });
}

void AdMediation::OnApplicationPause(bool paused) {
    // Only recorded: ads and queued events go on by the clock.
    S().pauses.push_back(paused);
}

void AdMediation::Poll() {
    auto& s = S();
    const int64_t frame = engine::Time::frameCount;
    const double now = Now();
    // Events raised now may queue more; those wait for a later poll.
    std::vector<Due> ready;
    // Moves events that must still wait to the front and due ones to the back. The tolerance stops
    // rounding from delaying an event by a frame.
    auto keep = std::partition(s.due.begin(), s.due.end(),
                               [&](const Due& d) { return d.frame > frame || d.at > now + 1e-9; });
    ready.assign(std::make_move_iterator(keep), std::make_move_iterator(s.due.end()));
    // Taken out of the queue before anything is raised, because a handler may call Later, and
    // growing the vector would invalidate the iterators.
    s.due.erase(keep, s.due.end());
    // The partition does not keep the order, so it is restored here: by due time, then by
    // queueing. After a long frame an ad's opened, clicked and closed events still arrive in that
    // sequence.
    std::sort(ready.begin(), ready.end(),
              [](const Due& a, const Due& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    for (auto& d : ready) d.raise();
    // Runs after the events, so a screen that one of them opened or closed is handled in its new
    // state.
    TickScreen();
}

void AdMediation::SetRewardedFill(bool fills) {
    auto& s = S();
    s.rewardedFills = fills;
    if (!fills && s.rewardedAvailable) {
        // The network has nothing to show any more.
        s.rewardedAvailable = false;
        Later(0, [] { S().rewarded.onAvailabilityChanged.Invoke(false); });
    }
    // Returns at once when the fill was switched off; when switched on, it starts the load that
    // was held back.
    LoadRewarded();
}

void AdMediation::SetRewardedLoadSeconds(double seconds) {
    // Read when a load is queued; one already pending keeps its old time.
    S().rewardedLoad = seconds;
}

void AdMediation::SetRewardedLengthSeconds(double seconds) {
    S().rewardedLength = seconds;
}

void AdMediation::SetRewardedOutcome(RewardedOutcome outcome) {
    S().rewardedOutcome = outcome;
}

void AdMediation::SetInterstitialLoad(LoadOutcome outcome) {
    S().interstitialLoad = outcome;
}

void AdMediation::SetInterstitialLoadSeconds(double seconds) {
    S().interstitialLoadSeconds = seconds;
}

void AdMediation::SetInterstitialLengthSeconds(double seconds) {
    S().interstitialLength = seconds;
}

void AdMediation::SetInterstitialOutcome(InterstitialOutcome outcome) {
    // Read at the next ShowInterstitial; an ad already playing keeps its outcome.
    S().interstitialOutcome = outcome;
}

void AdMediation::SetReporter(std::function<void(const std::string&)> reporter) {
    // An empty function turns the reporting off.
    S().reporter = std::move(reporter);
}

const std::vector<AdMediation::InitCall>& AdMediation::Inits() {
    return S().inits;
}

const std::string& AdMediation::UserId() {
    return S().userId;
}

const std::vector<bool>& AdMediation::ConsentLog() {
    return S().consents;
}

const std::vector<bool>& AdMediation::PauseLog() {
    return S().pauses;
}

bool AdMediation::AdaptersDebug() {
    return S().adaptersDebug;
}

int AdMediation::ValidateCount() {
    return static_cast<int>(S().validations.size());
}

const std::vector<size_t>& AdMediation::Validations() {
    return S().validations;
}

int AdMediation::InterstitialLoads() {
    return S().interstitialLoads;
}

int AdMediation::InterstitialShows() {
    return S().interstitialShows;
}

int AdMediation::RewardedShows() {
    return S().rewardedShows;
}

void AdMediation::ResetForTests() {
    // Drops pending events, subscribed handlers, the script and the records together, so nothing
    // queued earlier fires afterwards.
    S() = State{};
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::AdMediation", engine::ResetStage::Platform,
                                &platform::AdMediation::ResetForTests);
}  // namespace
