/*
 * Holds no size of its own: the camera on the same object keeps the current value, which Awake
 * sets and the button steps then change and log.
 */
#include "stage/AutoScale.h"

#include <charconv>
#include <string>

#include "engine/Camera.h"
#include "engine/Log.h"

void AutoScale::Awake() {
    KorvMono::Awake();
    if (engine::Camera* camera = GetComponent<engine::Camera>()) {
        // The default fields give 10 * 0.9 = 9.
        camera->orthographicSize = defaultRatio;
        camera->orthographicSize *= parallaxRatio;
    }
}

void AutoScale::scaleMore() {
    ScaleBy(0.5f);
}

void AutoScale::scaleLess() {
    ScaleBy(-0.5f);
}

void AutoScale::ScaleBy(float step) {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    camera->orthographicSize += step;
    char text[32];
    // to_chars writes no terminating zero, so the string is built from both ends.
    auto end = std::to_chars(text, text + sizeof text, camera->orthographicSize).ptr;  // shortest form: 9.5
    engine::Debug::Log("SCREEN orthographicSize " + std::string(text, end));
}
