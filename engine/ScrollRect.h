#pragma once
// A scroll view: a content rectangle moved inside a viewport. Normalized positions run from 0
// to 1 (vertical: 1 is the top); setting one clamps it and raises onValueChanged with both.
#include "engine/Behaviour.h"
#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace engine {

class ScrollRect : public Behaviour {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const { return _position; }
    float horizontalNormalizedPosition() const { return _position.x; }
    float verticalNormalizedPosition() const { return _position.y; }
    void set_horizontalNormalizedPosition(float value) { Set({Clamp01(value), _position.y}); }
    void set_verticalNormalizedPosition(float value) { Set({_position.x, Clamp01(value)}); }

private:
    void Set(Vector2 p) {
        if (p == _position) return;
        _position = p;
        onValueChanged.Invoke(p);
    }
    Vector2 _position{0, 1};
};

}  // namespace engine
