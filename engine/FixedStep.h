#pragma once
// The fixed-step clock of components that want a callback at a steady rate beside the
// per-frame one. A component keeps one and asks it each frame how many fixed steps the frame's
// time covers; leftover time carries over to the next frame.
namespace engine {

class FixedStep {
public:
    static constexpr float fixedDeltaTime = 0.02f;

    // Steps due after `deltaTime` more seconds; at most maxSteps per frame, so a long stall
    // does not run a burst of catch-up steps.
    int Advance(float deltaTime) {
        if (deltaTime > 0) _accumulated += deltaTime;
        int steps = 0;
        // A small tolerance keeps float rounding from dropping a step that is due.
        while (_accumulated + 1e-6f >= fixedDeltaTime && steps < maxSteps) {
            _accumulated -= fixedDeltaTime;
            ++steps;
        }
        if (steps == maxSteps) _accumulated = 0;
        return steps;
    }

    static constexpr int maxSteps = 16;

private:
    float _accumulated = 0;
};

}  // namespace engine
