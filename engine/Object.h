#pragma once
// Base of everything the engine owns (game objects, components). A destroyed object reads as
// absent: every engine::Ref to it tests false from the moment it is destroyed, even while its
// memory is still held until the end of the frame.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
struct Lifeline {
    Object* target = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void set_name(std::string name) { _name = std::move(name); }
    uint64_t GetInstanceID() const { return _instanceId; }

    // True until the object is destroyed (Destroy marks at once, memory goes at frame end).
    bool IsAlive() const { return _lifeline->target != nullptr; }
    const std::shared_ptr<detail::Lifeline>& lifeline() const { return _lifeline; }

    // Destroyed at the end of the frame; reads as absent at once.
    static void Destroy(Object* obj);
    static void DestroyImmediate(Object* obj);

protected:
    // Cuts every Ref; called once by the destruction path.
    void MarkDestroyed() { _lifeline->target = nullptr; }
    friend class GameObject;
    friend class Component;

private:
    std::string _name;
    uint64_t _instanceId;
    std::shared_ptr<detail::Lifeline> _lifeline;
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
