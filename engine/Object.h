#pragma once
// Base of everything the engine owns (game objects, components). A destroyed object reads as
// absent: every engine::Ref to it tests false from the moment it is destroyed, even while its
// memory is still held (until the end of the frame, or until no engine call is on the stack).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
struct Lifeline {
    Object* target = nullptr;
};

// Held while the engine walks the frame's lists or has called into an object (a hook, a
// routine step, a delegate). Destroyed objects are freed only when none is held, so no list
// shrinks under a running loop and no object is freed under its own running member. Per thread:
// scene objects live on the main thread, and a worker's delegate must not race its count.
inline thread_local int freeHolds = 0;
struct FreeHold {
    FreeHold() { ++freeHolds; }
    ~FreeHold() { --freeHolds; }
    FreeHold(const FreeHold&) = delete;
    FreeHold& operator=(const FreeHold&) = delete;
};
inline bool FreesHeld() {
    return freeHolds > 0;
}

inline std::atomic<uint64_t> changeCount{0};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) {
        _name = std::move(name);
        NoteChange();
    }
    uint64_t GetInstanceID() const { return _instanceId; }

    // True until the object is destroyed.
    bool IsAlive() const { return _alive; }
    const std::shared_ptr<detail::Lifeline>& lifeline() const { return _lifeline; }

    // Both run OnDisable and OnDestroy at once (children first) and the object reads as absent
    // from then on. Destroy frees its memory at the end of the frame. DestroyImmediate frees the
    // object's own subtree (a component: the component) before it returns, unless it is called
    // from inside a frame, a hook, a routine or a delegate: then the memory goes at the end of
    // the frame like Destroy's, so nothing is freed under a running loop or member.
    static void Destroy(Object* obj);
    // Destroy once `seconds` of engine time have passed (DelayedCall); at once when <= 0.
    static void Destroy(Object* obj, float seconds);
    static void DestroyImmediate(Object* obj);

    // Counts every change to what the scenes hold: an object or component made, destroyed or
    // freed, renamed, activated, enabled or disabled, moved in its tree or to another scene. A reader
    // that mirrors the trees walks them again only when the count moved; while it stands still
    // nothing was destroyed, so pointers taken at that count are still valid. Values a
    // component holds (texts, colours) are not counted.
    static uint64_t ChangeCount() { return detail::changeCount.load(std::memory_order_relaxed); }
    static void NoteChange() { detail::changeCount.fetch_add(1, std::memory_order_relaxed); }

protected:
    // Cuts every Ref; called once by the destruction path.
    void MarkDestroyed() {
        _alive = false;
        _lifeline->target = nullptr;
        NoteChange();
    }
    friend class GameObject;
    friend class Component;

private:
    // The flags first, beside the vtable pointer: the frame's walks read them on every object.
    bool _alive = true;        // mirrors the lifeline, read without following it
    bool _destroying = false;  // its hooks are running: a re-entrant Destroy does nothing
    uint64_t _instanceId;
    std::shared_ptr<detail::Lifeline> _lifeline;
    std::string _name;
};

// Non-owning handle to an engine object; tests false once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) {  // NOLINT: implicit, as a plain reference would be
        if (obj && obj->IsAlive()) {
            _life = obj->lifeline();
            _ptr = obj;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (_life && _life->target) ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        _life.reset();
        _ptr = nullptr;
    }

    // Identity: two handles to the same object are equal; every absent handle equals nullptr.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<detail::Lifeline> _life;
    T* _ptr = nullptr;
};

}  // namespace engine
