#pragma once
// Routines: C++20 coroutines that stop and go on in later frames.
//
//   engine::Routine Foo::Blink(int times) {      // arguments by value, never by reference
//       for (int i = 0; i < times; ++i) co_await engine::WaitForSeconds{0.5f};
//   }
//   StartCoroutine(Blink(3));                     // runs up to the first wait inside this call
//
// Waits: NextFrame, WaitForFrames, WaitForSeconds (scaled), WaitForSecondsRealtime,
// WaitForEndOfFrame, WaitUntil, WaitWhile, another Routine (runs nested, at once), a started
// Coroutine, and any std::shared_ptr<AsyncOperation>.
// A routine runs on the behaviour that started it and ends when that behaviour's object is
// deactivated or destroyed. A routine that is a member function of an engine object also ends
// when that object is destroyed; one of a std::enable_shared_from_this object keeps it alive.
// An exception escaping a step is logged and ends that routine only.
// Routine is move-only; the frame is destroyed the moment nothing can resume it.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/AsyncOperation.h"
#include "engine/Object.h"

namespace engine {

struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFrames {
    int count = 1;
};
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Coroutine;

namespace detail {
struct RoutineTask;

enum class WaitKind { None, NextFrame, Frames, Seconds, Realtime, EndOfFrame, Until, While, Async };

struct WaitState {
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;  // frame in which the wait began
    int64_t untilFrame = 0;
    double untilTime = 0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> op;
};
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(_handle); }
    Handle release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

struct Routine::promise_type {
    std::shared_ptr<detail::Lifeline> ownerLife;  // engine object whose member this routine is
    std::shared_ptr<void> ownerKeepAlive;         // plain shared object kept alive meanwhile
    detail::RoutineTask* task = nullptr;
    promise_type* parent = nullptr;  // the routine awaiting this one, if nested
    std::coroutine_handle<> continuation;

    promise_type() = default;
    template <class Self, class... Rest>
    explicit promise_type(Self& self, Rest&...) {
        using S = std::remove_cvref_t<Self>;
        if constexpr (std::is_base_of_v<Object, S>) {
            ownerLife = self.lifeline();
        } else if constexpr (requires { self.weak_from_this(); }) {
            ownerKeepAlive = self.weak_from_this().lock();
        }
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Waits.
    struct WaitAwaiter {
        promise_type* promise;
        detail::WaitState state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
    WaitAwaiter await_transform(WaitForFrames w);
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(WaitForEndOfFrame);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitWhile w);
    WaitAwaiter await_transform(const Coroutine& running);
    template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
    WaitAwaiter await_transform(std::shared_ptr<Op> op) {
        return AwaitOperation(std::static_pointer_cast<AsyncOperation>(std::move(op)));
    }
    WaitAwaiter AwaitOperation(std::shared_ptr<AsyncOperation> op);

    // Nested routine: runs at once, the awaiting routine goes on when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter{child._handle}; }
    ChildAwaiter await_transform(Routine& child) { return ChildAwaiter{child._handle}; }
};

// Handle of a started routine: lets a caller stop it, ask whether it runs, or wait for it.
class Coroutine {
public:
    Coroutine() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class Scheduler;
    friend struct Routine::promise_type;
    explicit Coroutine(std::weak_ptr<detail::RoutineTask> task) : _task(std::move(task)) {}
    std::weak_ptr<detail::RoutineTask> _task;
};

}  // namespace engine
