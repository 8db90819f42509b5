/*
 * Blends a graphic's colour towards the end of the played direction in a coroutine of its own. It
 * does not use the base's legs, so leg flags, progression and stop requests play no part in it.
 */
#include "ui/toolkit/TweenUIColor.h"

#include "engine/Time.h"

engine::Color TweenUIColor::ColorGraphic::color() const {
    if (_image) return _image->color;
    if (_spriteRenderer) return _spriteRenderer->color;
    return {1, 0, 1, 1};
}

void TweenUIColor::ColorGraphic::set_color(engine::Color value) {
    if (_image)
        _image->color = value;
    else if (_spriteRenderer)
        _spriteRenderer->color = value;
}

void TweenUIColor::Awake() {
    KorvMono::Awake();
    _colorGraphic = ColorGraphic(GetComponent<engine::Image>(), GetComponent<engine::SpriteRenderer>());
}

void TweenUIColor::PlayForward() {
    StartCoroutine("ForwardColor", BlendRoutine(true));
}

void TweenUIColor::PlayReverse() {
    StartCoroutine("ReverseColor", BlendRoutine(false));
}

engine::Routine TweenUIColor::BlendRoutine(bool forward) {
    const engine::Color end = forward ? _destination : _origin;
    // Read once per play: with _alwaysResetColor a forward play jumps to _origin first, otherwise
    // it continues from the colour shown.
    const engine::Color from = _alwaysResetColor ? (forward ? _origin : _destination) : _colorGraphic.color();
    float t = 0;
    while (t < 1) {
        _colorGraphic.set_color(LegLerp(from, end, t));
        // A duration of zero or less shows the start colour for one frame, then the end colour.
        t = _duration > 0 ? t + engine::Time::deltaTime / _duration : 1.0f;
        co_await engine::NextFrame{};
    }
    _colorGraphic.set_color(end);
}
