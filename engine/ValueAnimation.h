#pragma once
// The value-animation package. Each running animation is a component on its target object:
// it advances in the object's Update by the frame's (scaled) delta time, pauses while the
// object is inactive and dies with it. Animations never cancel each other, on one object or
// across objects; whoever starts one keeps the returned pointer (as an engine::Ref) to stop it.
//
//   ValueAnimation::Value(go, 0.0f, 1.0f, 0.5f, EaseType::EaseOutQuad,
//                         Delegate<void(float)>::Bind(this, &Fade::Tweened),
//                         Delegate<void()>::Bind(this, &Fade::Done));
//
// An animation created during a frame first moves in the next frame. The update callback
// receives every new value, the end value exactly on the last update; the completion
// callback follows that last update, after the animation has removed itself (a completion
// handler may start the next animation on the same object). Callbacks bound to a destroyed
// object are skipped.
// Alpha fades every sprite renderer of the object and its descendants (inactive ones too)
// from the first one's alpha to `to`, each renderer keeping its own red, green and blue; a
// duration of 0 or less sets the end alpha at once, with no animation left running.
// RotateBy turns the object about z relative to where it stands, `turns` full turns per
// cycle; with LoopType::Loop it goes on for ever, each cycle starting where the last ended.
//
// Time bookkeeping (AnimationTimer::Step) is kept apart from the curve (Ease, Ease.h).
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Delegate.h"
#include "engine/Ease.h"
#include "engine/Math.h"

namespace engine {

class GameObject;

enum class LoopType { None, Loop };

// Elapsed time of one cycle of an animation.
class AnimationTimer {
public:
    explicit AnimationTimer(float duration = 1) : _duration(duration) {}
    // Moves the clock on by dt; returns the time left over past the end of the cycle (0 while
    // the cycle runs). A cycle of zero or negative length ends at the first step.
    float Step(float dt);
    // Elapsed share of the cycle in [0, 1].
    float Progress() const;
    bool Finished() const { return _finished; }
    void Restart();
    float duration() const { return _duration; }

private:
    float _duration;
    double _elapsed = 0;
    bool _finished = false;
};

class ValueAnimation : public Behaviour {
public:
    ValueAnimation() { ++_live; }
    ~ValueAnimation() override { --_live; }
    ValueAnimation(const ValueAnimation&) = delete;
    ValueAnimation& operator=(const ValueAnimation&) = delete;

    static ValueAnimation* Value(GameObject* target, float from, float to, float duration, EaseType ease,
                                 Delegate<void(float)> onUpdate, Delegate<void()> onComplete = {});
    static ValueAnimation* Value(GameObject* target, Vector2 from, Vector2 to, float duration, EaseType ease,
                                 Delegate<void(Vector2)> onUpdate, Delegate<void()> onComplete = {});
    static ValueAnimation* Value(GameObject* target, Vector3 from, Vector3 to, float duration, EaseType ease,
                                 Delegate<void(Vector3)> onUpdate, Delegate<void()> onComplete = {});
    static ValueAnimation* Alpha(GameObject* target, float to, float duration,
                                 EaseType ease = EaseType::Linear, Delegate<void()> onComplete = {});
    // The alpha of every sprite renderer of the object and its descendants, colours kept.
    static void SetAlpha(GameObject* target, float alpha);
    static ValueAnimation* RotateBy(GameObject* target, float turns, float cycleSeconds = 1,
                                    EaseType ease = EaseType::Linear, LoopType loop = LoopType::Loop);
    // The animations running on an object.
    static std::vector<ValueAnimation*> On(const GameObject* target);

    // Ends the animation now, without its completion callback.
    void Stop();

    void Update() override;

private:
    enum class Kind { Float, Vector2, Vector3, RotateZ, Alpha };
    static ValueAnimation* Make(GameObject* target, Kind kind, float duration, EaseType ease);
    void Advance(float dt);
    void Apply(float t);
    void Finish();

    Kind _kind = Kind::Float;
    EaseType _ease = EaseType::Linear;
    LoopType _loop = LoopType::None;
    AnimationTimer _timer;
    Vector2 _from;
    Vector2 _to;
    Vector3 _from3;
    Vector3 _to3;
    float _lastProgress = 0;  // RotateZ: eased share of the cycle already applied
    Delegate<void(float)> _onFloat;
    Delegate<void(Vector2)> _onVector2;
    Delegate<void(Vector3)> _onVector3;
    Delegate<void()> _onComplete;
    bool _done = false;
    // Animations in existence: with none, asking an object for its own needs no look at it.
    inline static size_t _live = 0;
};

}  // namespace engine
