#pragma once
// An operation that finishes in a later frame (scene load, web request). Routines wait for
// one with `co_await op` (a std::shared_ptr to it); the scheduler polls IsDone once per frame.
#include <memory>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() = 0;
    virtual float Progress() { return IsDone() ? 1.0f : 0.0f; }
};

}  // namespace engine
