/*
 * Moves an image's fill amount from its current value to the end of the played direction, without
 * the base's leg flags or stop requests.
 */
#include "ui/toolkit/TweenUIImageFill.h"

#include "engine/Time.h"

void TweenUIImageFill::Awake() {
    KorvMono::Awake();
    _image = GetComponent<engine::Image>();
}

void TweenUIImageFill::PlayForward() {
    StartCoroutine("ForwardFill", FillRoutine(true));
}

void TweenUIImageFill::PlayReverse() {
    StartCoroutine("ReverseFill", FillRoutine(false));
}

engine::Routine TweenUIImageFill::FillRoutine(bool forward) {
    const float end = forward ? _destination : _origine;
    const float from = _image ? _image->fillAmount : 0;
    float t = 0;
    // With _duration 1 and frames of 0.25 s this writes at t 0, 0.25, 0.5 and 0.75; the exact end
    // follows the loop.
    while (t < 1) {
        if (_image) _image->fillAmount = LegLerp(from, end, t);
        t = _duration > 0 ? t + engine::Time::deltaTime / _duration : 1.0f;
        co_await engine::NextFrame{};
    }
    if (_image) _image->fillAmount = end;
}
