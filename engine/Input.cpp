/*
 * Keeps two key sets: presses collect in _queued, and BeginFrame moves them to _down, which the
 * queries read. Repeated presses of one key merge.
 */
#include "engine/Input.h"

namespace engine {

std::set<KeyCode> Input::_queued;
std::set<KeyCode> Input::_down;

bool Input::GetKeyDown(KeyCode key) {
    return _down.count(key) > 0;
}
bool Input::anyKeyDown() {
    return !_down.empty();
}
void Input::QueueKeyDown(KeyCode key) {
    _queued.insert(key);
}

void Input::BeginFrame() {
    _down = std::move(_queued);
    // A moved-from set has unspecified contents, so it is emptied explicitly.
    _queued.clear();
}

void Input::EndFrame() {
    _down.clear();
}

void Input::Reset() {
    _queued.clear();
    _down.clear();
}

}  // namespace engine
