/*
 * Publishes the HUD as the shared instance and lends its rectangle to the common shake helper,
 * which moves it only through the getter and setter built here.
 */
#include "story/UI_InGameUI.h"

#include "framework/ExtensionMethods.h"

engine::Ref<UI_InGameUI> UI_InGameUI::_instance;

void UI_InGameUI::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_InGameUI::Shake(int cycleCount, float intensity, float speed, float decreaseFactor) {
    engine::RectTransform* rect = RectTransform();
    if (!rect) return;
    // The rectangle's anchored position, with the object's own depth as z.
    engine::Ref<engine::RectTransform> ref(rect);
    // Both functions hold a reference and test it on every call, since the shake can go on after
    // this method returns: without a rectangle, reads give a zero vector and writes are dropped.
    ExtensionMethods::ShakePosition target{ref,
                                           [ref] {
                                               if (!ref) return engine::Vector3{};
                                               return engine::Vector3{ref->anchoredPosition.x,
                                                                      ref->anchoredPosition.y,
                                                                      ref->transform()->localPosition.z};
                                           },
                                           [ref](engine::Vector3 p) {
                                               if (!ref) return;
                                               // The anchored position has only x and y, so z goes
                                               // to the transform, where the getter read it.
                                               ref->anchoredPosition = engine::Vector2{p.x, p.y};
                                               ref->transform()->localPosition.z = p.z;
                                           }};
    ExtensionMethods::Shake(std::move(target), cycleCount, intensity, speed, decreaseFactor);
}
