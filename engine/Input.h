#pragma once
// Input of one frame. The front end queues key presses and taps between frames; they become
// the next frame's input and are cleared at its end.
#include <set>

namespace engine {

enum class KeyCode { None, Escape, Return, Space, Mouse0 };

class Input {
public:
    static bool GetKeyDown(KeyCode key);
    static bool GetMouseButtonDown(int button) { return button == 0 && GetKeyDown(KeyCode::Mouse0); }
    static bool anyKeyDown();

    static void QueueKeyDown(KeyCode key);

    static void BeginFrame();
    static void EndFrame();
    static void Reset();

private:
    static std::set<KeyCode> _queued;
    static std::set<KeyCode> _down;
};

}  // namespace engine
