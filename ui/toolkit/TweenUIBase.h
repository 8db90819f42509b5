#pragma once
// Base of the tween family. A tween animates one property of a UI object between two end
// points set in the scene: a forward leg runs towards the destination end, a reverse leg back
// towards the origin end. Screens play their tweens forward on show and in reverse on hide.
//
// The two drivers the members share live here.
// - Routine driver (members with leg flags): RestartLeg(leg) stops every running copy of that
//   leg's routine and starts a new one. The routine sets the leg flags and progression, then
//   each frame, while the flags hold and the member's LegContinues test holds, writes the
//   member's StepLeg(t) and advances t by frame time / LegDuration. Then the member's SnapLeg
//   runs and the leg-end rule: progression set, a pending stop request of the matching end
//   honoured, otherwise the other leg chained under LegPingPong. Starting one direction never
//   stops the other; the other notices the changed flags at its next step.
//   A chained leg that ends in the frame it began (end points that need no time) hands the next
//   leg to the following frame, so a degenerate ping-pong runs one leg a frame instead of
//   looping for ever inside one call.
// - Package driver: PlayPackageLeg starts a value animation on the tween's object. The leg this
//   tween started before is stopped first, so a new play never leaves a second completion
//   chain running beside the first; animations of other tweens on the object are untouched.
#include <vector>

#include "engine/Delegate.h"
#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/ValueAnimation.h"
#include "framework/KorvMono.h"

class TweenUIBase : public KorvMono {
public:
    enum class ProgressionType { Origin = 0, In_Progress = 1, Destination = 2 };

    ProgressionType _progressionType = ProgressionType::Origin;
    bool _stopRequested = false;
    bool _stopResetToDestination = false;  // true: stop at the destination end; false: at the origin end
    bool _playOnEnable = false;

    virtual void PlayForward() = 0;
    virtual void PlayReverse() = 0;

    ProgressionType Progression() const { return _progressionType; }
    // Stop at the next end of a reverse leg.
    void StopTweener();
    // Stop at the next end of a leg towards that end.
    void StopTweener(bool resetToDestination);

    void OnEnable() override;

protected:
    enum class Leg { Forward, Reverse };

    // Leg flags: a forward leg is running, a reverse leg is running.
    bool _fadingIn = false;
    bool _fadingOut = false;

    // Routine driver.
    void RestartLeg(Leg leg);
    virtual void BeginLeg(Leg /*leg*/) {}                     // capture the start value
    virtual bool LegContinues(Leg /*leg*/) { return false; }  // the member's value test
    virtual void StepLeg(Leg /*leg*/, float /*t*/) {}         // write the value at t in [0, 1]
    // End snap; interrupted: the other direction started while this leg ran.
    virtual void SnapLeg(Leg /*leg*/, bool /*interrupted*/) {}
    virtual float LegDuration() const { return 1; }
    virtual bool LegPingPong() const { return false; }

    // Linear interpolation that yields the end point exactly at t >= 1.
    static float LegLerp(float a, float b, float t);
    static engine::Vector3 LegLerp(engine::Vector3 a, engine::Vector3 b, float t);
    static engine::Color LegLerp(engine::Color a, engine::Color b, float t);

    // Package driver.
    void PlayPackageLeg(float from, float to, float duration, engine::EaseType ease,
                        engine::Delegate<void(float)> onUpdate, engine::Delegate<void()> onComplete);
    void PlayPackageLeg(engine::Vector2 from, engine::Vector2 to, float duration, engine::EaseType ease,
                        engine::Delegate<void(engine::Vector2)> onUpdate,
                        engine::Delegate<void()> onComplete);

    // Back-key option: PlayReverse on the back-key stack (nothing without a stack).
    void RegisterBackButton();
    void UnregisterBackButton();

private:
    static const char* LegName(Leg leg);
    bool FlagsHold(Leg leg) const;
    engine::Routine LegRoutine(Leg leg, bool chained);
    engine::Routine ChainNextFrame(Leg leg);
    void EndLeg(Leg leg, bool chained, bool endedAtOnce);

    engine::Ref<engine::ValueAnimation> _packageLeg;
};

// Plays arrays of tweens: each entry that exists and is active in the hierarchy, in order.
class TweenUIBaseExtensions {
public:
    static void PlayAllTweenersForward(const std::vector<engine::Ref<TweenUIBase>>* array);
    static void PlayAllTweenersReverse(const std::vector<engine::Ref<TweenUIBase>>* array);
};
