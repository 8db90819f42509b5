#include "framework/ExitTracker.h"

#include <climits>
#include <optional>
#include <string>

#include "engine/Json.h"
#include "engine/RunReset.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "player/Joueur.h"
#include "services/tracking/TrackingService.h"

std::shared_ptr<Timer> ExitTracker::_timer;
engine::Ref<ExitTracker> ExitTracker::_kept;
engine::Ref<KorvCoroutine> ExitTracker::_countHost;

namespace {
// Whole seconds, truncated; never out of the integer range.
int WholeSeconds(float seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(seconds);
}
}  // namespace

void ExitTracker::Awake() {
    KorvMono::Awake();
    if (_kept && _kept.get() != this) {
        engine::Object::Destroy(this);
        return;
    }
    _kept = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
    _timer = std::make_shared<Timer>(SessionTimerSeconds);
    StartCount();
}

// Starts the count on the scene's shared host, keeping what was counted so far.
void ExitTracker::StartCount() {
    const float counted = _timer->ElapsedTime;
    _timer->StopTimer();
    _timer->StartTimer();  // counts this frame
    _timer->ElapsedTime += counted;
    _countHost = KorvCoroutine::_instance;
}

void ExitTracker::Update() {
    KorvMono::Update();
    // A scene load ended the host and the count with it; go on counting on the new scene's.
    if (_timer && _timer->IsCounting() && !_countHost) StartCount();
}

void ExitTracker::OnApplicationPause(bool paused) {
    if (paused) {
        StopSession();
        return;
    }
    if (!Joueur::_instance) return;
    TrackingParameters parameters;
    parameters.Set("abtesting", Joueur::AbTestingParameter());
    TrackingService::Instance()->TrackCustomEvent("mobile.start", parameters, false, false);
}

void ExitTracker::OnApplicationQuit() {
    StopSession();
}

// Adds the session to the stored total once, reports it, and starts the next session at zero.
void ExitTracker::StopSession() {
    if (!_timer) return;
    const int session = WholeSeconds(_timer->ElapsedTime);
    const long long total =
        static_cast<long long>(MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_TOTAL_PLAYTIME, 0)) + session;
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_TOTAL_PLAYTIME,
                          total > INT_MAX ? INT_MAX : static_cast<int>(total));
    TrackMobileStopEvent(session, false);
    _timer->ResetTimer();
}

void ExitTracker::TrackMobileStopEvent(int sessionPlayTime, bool timeOut) {
    TrackingParameters parameters{
        {"isPayingSession", MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_PAYING_SESSION, 0)},
        {"stopCause", timeOut ? "no_activity" : "app_closed"},
        {"totalPlaytime", MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_TOTAL_PLAYTIME, 0)},
        {"sessionPlaytime", sessionPlayTime},
    };
    TrackingService::Instance()->TrackCustomEvent("mobile.stop", parameters, true, true);
}

void ExitTracker::ResetForTests() {
    _timer.reset();
}

namespace {
const engine::RunReset runReset("ExitTracker", engine::ResetStage::Game, &ExitTracker::ResetForTests);
}  // namespace
