/*
 * Adds half of each frame's time to the fill, so a 0.1 s frame adds 0.05; the end value is written
 * as exactly 1 because the sum can pass it.
 */
#include "ui/toolkit/ImageFill.h"

#include "engine/Time.h"

void ImageFill::Awake() {
    KorvMono::Awake();
    _image = GetComponent<engine::Image>();
}

void ImageFill::FillItStart() {
    StartCoroutine(FillIt());
}

engine::Routine ImageFill::FillIt() {
    float t = 0;
    while (true) {
        if (_image) _image->fillAmount = t;
        t += engine::Time::deltaTime * 0.5f;
        if (t >= 1) {
            if (_image) _image->fillAmount = 1;
            co_return;
        }
        co_await engine::NextFrame{};
    }
}
