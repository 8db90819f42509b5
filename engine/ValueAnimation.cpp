/*
 * Drives values over time from components attached to the target object. A factory checks the
 * target, adds the component and stores the end points and callbacks; after that each Update steps
 * the timer, turns its progress into an eased value and applies it. When the timer finishes, a
 * looping rotation restarts with the leftover time and anything else completes and destroys
 * itself. The _done flag ends an animation at once, whenever the component itself goes away.
 */
#include "engine/ValueAnimation.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Clock steps summed in floating point land a hair short of a round duration.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

float AnimationTimer::Step(float dt) {
    // A finished timer hands back the whole step. A looping rotation relies on this when its
    // restarted cycle is itself ended by the leftover time.
    if (_finished) return dt;
    _elapsed += dt;
    // With a duration of 0.5, an elapsed time of 0.4999995 already ends the cycle; the leftover is
    // then slightly negative and is returned as 0.
    if (_duration <= 0 || _elapsed + kTimeEpsilon >= _duration) {
        _finished = true;
        double left = _duration <= 0 ? dt : _elapsed - _duration;
        _elapsed = _duration <= 0 ? 0 : _duration;
        return left > 0 ? static_cast<float>(left) : 0.0f;
    }
    return 0;
}

float AnimationTimer::Progress() const {
    if (_finished) return 1;
    // Before its first step a cycle without length reports 0, which also avoids dividing by zero.
    if (_duration <= 0) return 0;
    return Clamp01(static_cast<float>(_elapsed / _duration));
}

void AnimationTimer::Restart() {
    _elapsed = 0;
    _finished = false;
}

ValueAnimation* ValueAnimation::Make(GameObject* target, Kind kind, float duration, EaseType ease) {
    if (!target || !target->IsAlive()) {
        Debug::LogWarning("ValueAnimation: no target object");
        return nullptr;
    }
    auto* a = target->AddComponent<ValueAnimation>();
    a->_kind = kind;
    a->_ease = ease;
    a->_timer = AnimationTimer(duration);
    return a;
}

ValueAnimation* ValueAnimation::Value(GameObject* target, float from, float to, float duration, EaseType ease,
                                      Delegate<void(float)> onUpdate, Delegate<void()> onComplete) {
    auto* a = Make(target, Kind::Float, duration, ease);
    if (!a) return nullptr;
    a->_from = {from, 0};
    a->_to = {to, 0};
    a->_onFloat = std::move(onUpdate);
    a->_onComplete = std::move(onComplete);
    return a;
}

ValueAnimation* ValueAnimation::Value(GameObject* target, Vector2 from, Vector2 to, float duration,
                                      EaseType ease, Delegate<void(Vector2)> onUpdate,
                                      Delegate<void()> onComplete) {
    auto* a = Make(target, Kind::Vector2, duration, ease);
    if (!a) return nullptr;
    a->_from = from;
    a->_to = to;
    a->_onVector2 = std::move(onUpdate);
    a->_onComplete = std::move(onComplete);
    return a;
}

ValueAnimation* ValueAnimation::Value(GameObject* target, Vector3 from, Vector3 to, float duration,
                                      EaseType ease, Delegate<void(Vector3)> onUpdate,
                                      Delegate<void()> onComplete) {
    auto* a = Make(target, Kind::Vector3, duration, ease);
    if (!a) return nullptr;
    a->_from3 = from;
    a->_to3 = to;
    a->_onVector3 = std::move(onUpdate);
    a->_onComplete = std::move(onComplete);
    return a;
}

void ValueAnimation::SetAlpha(GameObject* target, float alpha) {
    if (!target) return;
    for (auto* r : target->GetComponentsInChildren<SpriteRenderer>(true)) r->color.a = alpha;
}

ValueAnimation* ValueAnimation::Alpha(GameObject* target, float to, float duration, EaseType ease,
                                      Delegate<void()> onComplete) {
    // Written as a negation so that a NaN duration also takes the immediate path.
    if (!(duration > 0)) {
        SetAlpha(target, to);
        onComplete();
        return nullptr;
    }
    auto* a = Make(target, Kind::Alpha, duration, ease);
    if (!a) return nullptr;
    auto renderers = target->GetComponentsInChildren<SpriteRenderer>(true);
    // Without renderers the start equals the end, and the animation only runs out its time before
    // completing.
    a->_from = {renderers.empty() ? to : renderers.front()->color.a, 0};
    a->_to = {to, 0};
    a->_onComplete = std::move(onComplete);
    return a;
}

ValueAnimation* ValueAnimation::RotateBy(GameObject* target, float turns, float cycleSeconds, EaseType ease,
                                         LoopType loop) {
    auto* a = Make(target, Kind::RotateZ, cycleSeconds, ease);
    if (!a) return nullptr;
    // The amount per cycle in degrees; Apply adds shares of it, so no start angle is stored.
    a->_to = {turns * 360.0f, 0};
    a->_loop = loop;
    return a;
}

std::vector<ValueAnimation*> ValueAnimation::On(const GameObject* target) {
    std::vector<ValueAnimation*> out;
    if (!target || _live == 0) return out;
    for (auto* a : target->GetComponents<ValueAnimation>())
        if (!a->_done) out.push_back(a);
    return out;
}

void ValueAnimation::Stop() {
    if (_done) return;
    // Set before Destroy, so that Advance and On ignore the animation from here on.
    _done = true;
    Object::Destroy(this);
}

void ValueAnimation::Update() {
    Advance(Time::deltaTime);
}

void ValueAnimation::Advance(float dt) {
    if (_done) return;
    float left = _timer.Step(dt);
    Apply(_timer.Progress());
    // The update callback may have stopped this animation or destroyed its object, in which case
    // completion must not follow.
    if (_done || !IsAlive() || !_timer.Finished()) return;
    // Only rotations loop; the other kinds finish after one cycle. The positive duration keeps the
    // division below valid.
    if (_loop == LoopType::Loop && _kind == Kind::RotateZ && _timer.duration() > 0) {
        // Whole cycles inside the leftover time each add a full amount; the rest starts the next one.
        double cycles = std::floor(left / _timer.duration());
        if (cycles > 0) transform()->localEulerAngles.z += static_cast<float>(cycles) * _to.x;
        // For one linear turn per 1 s cycle, a step of 2.75 at 0.5 leaves 2.25: the old cycle is
        // completed, two whole cycles add 720 degrees, and the remaining 0.25 turns 90 more.
        left -= static_cast<float>(cycles * _timer.duration());
        _timer.Restart();
        // Otherwise the next Apply would subtract the finished cycle's share and turn the object
        // back.
        _lastProgress = 0;
        _timer.Step(left);
        Apply(_timer.Progress());
        return;
    }
    Finish();
}

void ValueAnimation::Apply(float t) {
    // At the end the target value is passed as it stands, free of rounding from the interpolation.
    // Punch is left out and takes its last value from its curve.
    const bool end = t >= 1 && _ease != EaseType::Punch;
    const float p = Ease(_ease, t);
    switch (_kind) {
        case Kind::Float:
            _onFloat(end ? _to.x : _from.x + (_to.x - _from.x) * p);
            break;
        case Kind::Vector2:
            _onVector2(end ? _to : Vector2{_from.x + (_to.x - _from.x) * p, _from.y + (_to.y - _from.y) * p});
            break;
        case Kind::Vector3:
            _onVector3(end ? _to3
                           : Vector3{_from3.x + (_to3.x - _from3.x) * p, _from3.y + (_to3.y - _from3.y) * p,
                                     _from3.z + (_to3.z - _from3.z) * p});
            break;
        case Kind::Alpha:
            SetAlpha(gameObject(), end ? _to.x : _from.x + (_to.x - _from.x) * p);
            break;
        case Kind::RotateZ:
            // Only the change since the last call is added, so turns made by other code are kept:
            // going from 0.25 to 0.5 of 360 adds 90 degrees.
            if (Transform* tr = transform()) tr->localEulerAngles.z += (p - _lastProgress) * _to.x;
            _lastProgress = p;
            break;
    }
}

void ValueAnimation::Finish() {
    _done = true;
    // Moved to a local so that the call below does not depend on this component after Destroy.
    Delegate<void()> complete = std::move(_onComplete);
    Object::Destroy(this);
    complete();
}

}  // namespace engine
