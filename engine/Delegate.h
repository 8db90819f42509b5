#pragma once
// Callbacks and events.
// A Delegate bound to an object's member compares equal to the same binding, so a handler is
// removed as it was added. Bound to an engine object (or a weak/shared pointer), it is skipped
// once its target is gone. A plain callable compares equal only to copies of itself.
// An Event is a multicast list invoked in order on a copy of the list, so handlers may add or
// remove handlers (themselves included) while it runs; removal takes the last matching entry.
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Object.h"

namespace engine {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // Plain callable (lambda, free function): equal only to copies of this delegate.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                std::is_invocable_r_v<R, F&, A...>>>
    Delegate(F&& f) : _fn(std::forward<F>(f)), _id(NextId()) {}

    // Member of an engine object or of any plain object (the caller keeps it alive).
    template <class T, class M>
    static Delegate Bind(T* target, M T::*member) {
        Delegate d;
        d._fn = [target, member](A... args) -> R { return (target->*member)(std::forward<A>(args)...); };
        d.SetKey(target, member);
        if constexpr (std::is_base_of_v<Object, T>) d._life = target->lifeline();
        return d;
    }
    // Member of a shared object, held weakly: skipped once the object is gone.
    template <class T, class M>
    static Delegate Bind(const std::shared_ptr<T>& target, M T::*member) {
        Delegate d;
        std::weak_ptr<T> weak = target;
        d._fn = [weak, member](A... args) -> R {
            if (auto t = weak.lock()) return ((*t).*member)(std::forward<A>(args)...);
            return R();
        };
        d.SetKey(target.get(), member);
        d._weak = target;
        d._weakBound = true;
        return d;
    }

    bool IsAlive() const {
        if (!_fn) return false;
        if (_life && !_life->target) return false;
        if (_weakBound && _weak.expired()) return false;
        return true;
    }
    explicit operator bool() const { return static_cast<bool>(_fn); }
    // The engine object a member binding calls; null for any other delegate and once the object
    // is destroyed.
    Object* BoundObject() const { return _life ? _life->target : nullptr; }

    R operator()(A... args) const {
        if (!IsAlive()) return R();
        detail::FreeHold hold;  // the target is not freed while its handler runs
        return _fn(std::forward<A>(args)...);
    }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a._id != 0 || b._id != 0) return a._id == b._id;
        return a._target == b._target && a._memberType == b._memberType &&
               std::memcmp(a._member, b._member, sizeof(a._member)) == 0;
    }

private:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
    template <class T, class M>
    void SetKey(T* target, M T::*member) {
        static_assert(sizeof(member) <= sizeof(_member), "member pointer too large");
        _target = static_cast<const void*>(target);
        std::memcpy(_member, &member, sizeof(member));
        _memberType = &typeid(member);
    }

    std::function<R(A...)> _fn;
    uint64_t _id = 0;
    const void* _target = nullptr;
    alignas(8) unsigned char _member[16] = {};
    const std::type_info* _memberType = nullptr;
    std::shared_ptr<detail::Lifeline> _life;
    std::weak_ptr<void> _weak;
    bool _weakBound = false;
};

template <class... A>
class Event {
public:
    using Handler = Delegate<void(A...)>;

    Event& operator+=(Handler h) {
        if (h) _handlers.push_back(std::move(h));
        return *this;
    }
    Event& operator-=(const Handler& h) {
        for (auto it = _handlers.rbegin(); it != _handlers.rend(); ++it) {
            if (*it == h) {
                _handlers.erase(std::next(it).base());
                break;
            }
        }
        return *this;
    }
    void Invoke(A... args) const {
        if (_handlers.empty()) return;
        const std::vector<Handler> copy = _handlers;
        for (const auto& h : copy) h(args...);
    }
    void operator()(A... args) const { Invoke(args...); }

    // Handlers whose target is gone are dropped from the count.
    size_t Count() const {
        size_t n = 0;
        for (const auto& h : _handlers) n += h.IsAlive() ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() { _handlers.clear(); }

private:
    std::vector<Handler> _handlers;
};

}  // namespace engine
