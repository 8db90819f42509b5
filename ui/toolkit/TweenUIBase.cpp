/*
 * Runs tween legs as named coroutines and decides at the end of each whether to stop or to chain
 * the opposite one. A play reaches LegRoutine through RestartLeg; LegRoutine loops over the
 * member's hooks and hands over to EndLeg, which may start LegRoutine again for the other
 * direction. The leg flags and the stop request are the shared state: a running leg watches the
 * flags, and EndLeg consumes the request. The package driver keeps its own handle and touches none
 * of that state.
 */
#include "ui/toolkit/TweenUIBase.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ui/toolkit/BackButton.h"

namespace {
constexpr const char* kChainRoutine = "ChainLeg";
}

void TweenUIBase::StopTweener() {
    // Only records the request; the current leg still runs on to its end, where EndLeg looks at
    // it.
    _stopRequested = true;
    _stopResetToDestination = false;
}

void TweenUIBase::StopTweener(bool resetToDestination) {
    _stopResetToDestination = resetToDestination;
    _stopRequested = true;
}

void TweenUIBase::OnEnable() {
    if (_playOnEnable) PlayForward();
}

const char* TweenUIBase::LegName(Leg leg) {
    return leg == Leg::Forward ? "ForwardLeg" : "ReverseLeg";
}

// Tests both flags because a newer opposite leg either has its own flag set or, when it ended at
// once, has left both false. The older leg must give way in both cases.
bool TweenUIBase::FlagsHold(Leg leg) const {
    return leg == Leg::Forward ? (_fadingIn && !_fadingOut) : (_fadingOut && !_fadingIn);
}

void TweenUIBase::RestartLeg(Leg leg) {
    StopCoroutine(kChainRoutine);  // a play call overrides a leg still waiting to be chained
    StartCoroutine(LegName(leg), LegRoutine(leg, false));
}

engine::Routine TweenUIBase::LegRoutine(Leg leg, bool chained) {
    const int64_t startFrame = engine::Time::frameCount;
    const bool forward = leg == Leg::Forward;
    // The flags must be set before the loop, whose first test reads them; setting them is also
    // what tells a running opposite leg to give way.
    _progressionType = ProgressionType::In_Progress;
    _fadingIn = forward;
    _fadingOut = !forward;
    BeginLeg(leg);
    float t = 0;
    while (FlagsHold(leg) && LegContinues(leg)) {
        StepLeg(leg, engine::Clamp01(t));
        const float duration = LegDuration();
        // With a duration of 0.5 and frames of 0.02 s, t grows by 0.04 a step, so the way takes
        // about 25 steps. A duration of zero or less writes the start value now and the end value
        // one frame later. The loop itself has no test on t: the flags or the member's value test
        // end it.
        t = duration > 0 ? t + engine::Time::deltaTime / duration : 1.0f;
        co_await engine::NextFrame{};
    }
    // Interrupted: the other direction started meanwhile. Read from the flags of this leg, not
    // from the other leg's flag alone: a reverse leg that ended at once has cleared _fadingOut
    // again, and a fade-in cut by it must not snap a hidden panel to full view.
    SnapLeg(leg, !FlagsHold(leg));
    EndLeg(leg, chained, engine::Time::frameCount == startFrame);
}

void TweenUIBase::EndLeg(Leg leg, bool chained, bool endedAtOnce) {
    Leg next;
    if (leg == Leg::Forward) {
        _progressionType = ProgressionType::Destination;
        _fadingIn = false;
        // A forward leg consumes only a request for the destination end. One for the origin end
        // stays pending, so in a ping-pong the reverse leg is still chained and stops there.
        if (_stopRequested && _stopResetToDestination) {
            _stopRequested = false;
            return;
        }
        next = Leg::Reverse;
    } else {
        _progressionType = ProgressionType::Origin;
        _fadingOut = false;
        if (_stopRequested && !_stopResetToDestination) {
            _stopRequested = false;
            return;
        }
        next = Leg::Forward;
    }
    if (!LegPingPong()) return;
    // The leg of a direct play is exempt, so at most two instant legs run inside one call: that
    // one and the first chained after it.
    if (chained && endedAtOnce) {
        StartCoroutine(kChainRoutine, ChainNextFrame(next));
        return;
    }
    StartCoroutine(LegName(next), LegRoutine(next, true));
}

engine::Routine TweenUIBase::ChainNextFrame(Leg leg) {
    co_await engine::NextFrame{};
    StartCoroutine(LegName(leg), LegRoutine(leg, true));
}

float TweenUIBase::LegLerp(float a, float b, float t) {
    // Returning b itself matters: a + (b - a) can miss b by a rounding error, and a value test
    // such as "alpha < Destination" might then never turn false.
    return t >= 1 ? b : a + (b - a) * engine::Clamp01(t);
}

engine::Vector3 TweenUIBase::LegLerp(engine::Vector3 a, engine::Vector3 b, float t) {
    return {LegLerp(a.x, b.x, t), LegLerp(a.y, b.y, t), LegLerp(a.z, b.z, t)};
}

engine::Color TweenUIBase::LegLerp(engine::Color a, engine::Color b, float t) {
    return {LegLerp(a.r, b.r, t), LegLerp(a.g, b.g, t), LegLerp(a.b, b.b, t), LegLerp(a.a, b.a, t)};
}

void TweenUIBase::PlayPackageLeg(float from, float to, float duration, engine::EaseType ease,
                                 engine::Delegate<void(float)> onUpdate,
                                 engine::Delegate<void()> onComplete) {
    if (_packageLeg) _packageLeg->Stop();
    _packageLeg = engine::ValueAnimation::Value(gameObject(), from, to, duration, ease, std::move(onUpdate),
                                                std::move(onComplete));
}

void TweenUIBase::PlayPackageLeg(engine::Vector2 from, engine::Vector2 to, float duration,
                                 engine::EaseType ease, engine::Delegate<void(engine::Vector2)> onUpdate,
                                 engine::Delegate<void()> onComplete) {
    if (_packageLeg) _packageLeg->Stop();
    _packageLeg = engine::ValueAnimation::Value(gameObject(), from, to, duration, ease, std::move(onUpdate),
                                                std::move(onComplete));
}

void TweenUIBase::RegisterBackButton() {
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &TweenUIBase::PlayReverse));
}

void TweenUIBase::UnregisterBackButton() {
    // No callback object is kept from the registration; the same object and method are bound
    // again, so the two calls must name the same method.
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &TweenUIBase::PlayReverse));
}

namespace {
void PlayAll(const std::vector<engine::Ref<TweenUIBase>>* array, bool forward) {
    if (!array) return;
    for (const auto& ref : *array) {
        TweenUIBase* t = ref.get();
        // Tested just before each play, so an entry that an earlier tween's play has deactivated
        // is skipped.
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        if (forward)
            t->PlayForward();
        else
            t->PlayReverse();
    }
}
}  // namespace

void TweenUIBaseExtensions::PlayAllTweenersForward(const std::vector<engine::Ref<TweenUIBase>>* array) {
    PlayAll(array, true);
}

void TweenUIBaseExtensions::PlayAllTweenersReverse(const std::vector<engine::Ref<TweenUIBase>>* array) {
    PlayAll(array, false);
}
