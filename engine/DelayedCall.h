#pragma once
// Calls and destructions due after a number of seconds of engine time (scaled), run by the
// frame loop in its routine phase, before the routines. A call belongs to an owner object and
// is dropped when that owner is destroyed first; due calls run in the order they fell due
// (then in the order they were made). Nothing runs inside the call that schedules it.
#include <functional>

#include "engine/Object.h"

namespace engine {

class DelayedCall {
public:
    // Destroys the object once `seconds` have passed; at once when seconds <= 0.
    static void Destroy(Object* obj, float seconds);
    static void Call(Object* owner, float seconds, std::function<void()> fn);
    // Drops the pending calls of this owner.
    static void Cancel(const Object* owner);
    static void RunDue();
    static size_t Pending();
    static void ResetForTests();
};

}  // namespace engine
