#pragma once
// A component with lifecycle hooks and routines. The engine calls the hooks in this order:
//   Awake      inside AddComponent when the object is active (else on its first activation;
//              during a scene build, after the whole scene exists, in creation order)
//   OnEnable   right after Awake, and whenever the behaviour becomes active and enabled
//   Start      at the start of the first frame in which it is active and enabled
//   Update, LateUpdate   every frame while active and enabled
//   OnDisable  when it stops being active and enabled (deactivation also ends its routines)
//   OnDestroy  when destroyed (only if it woke); no callback follows
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit   from the application
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

namespace detail {
struct RoutineTask;
}

class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    bool enabled() const { return _enabled; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    // Runs the routine on this behaviour, its first part at once. Starting by name first stops
    // every running copy of that name on this behaviour.
    Coroutine StartCoroutine(Routine routine);
    Coroutine StartCoroutine(std::string name, Routine routine);
    void StopCoroutine(std::string_view name);
    void StopCoroutine(const Coroutine& running);
    void StopAllCoroutines();

    bool awoken() const { return _awoken; }
    bool started() const { return _started; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable did not follow yet
    bool _startQueued = false;    // in the engine's queue of Start candidates
    // Its object's activeInHierarchy, mirrored here so the Update walks read this object only.
    bool _inActiveHierarchy = false;
    // Started, enabled, alive and in an active hierarchy: what the Update walks ask, in one
    // flag, recomputed wherever one of those changes.
    bool _updatable = false;
    void RefreshUpdatable() { _updatable = _started && _enabled && IsAlive() && _inActiveHierarchy; }
    uint64_t _order = 0;  // creation order among behaviours, from 1
    // Its running routines in start order, linked through the tasks.
    detail::RoutineTask* _routinesHead = nullptr;
    detail::RoutineTask* _routinesTail = nullptr;
    // The running routine of each name it was started by (a start by name stops that name
    // first, so there is at most one); made on the first start by name.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using NamedRoutines = std::unordered_map<std::string, detail::RoutineTask*, NameHash, std::equal_to<>>;
    std::unique_ptr<NamedRoutines> _namedRoutines;
};

}  // namespace engine
