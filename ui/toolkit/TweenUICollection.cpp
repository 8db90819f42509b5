/*
 * Passes its two plays on to a list of tweens, optionally gathered on waking.
 */
#include "ui/toolkit/TweenUICollection.h"

void TweenUICollection::Awake() {
    KorvMono::Awake();
    if (!_referenceAllChildrenTweeners) return;
    // Cleared first, so a tween also listed by hand is not played twice.
    _tweeners.clear();
    for (auto* t : GetComponentsInChildren<TweenUIBase>(false)) _tweeners.emplace_back(t);
}

void TweenUICollection::PlayForward() {
    TweenUIBaseExtensions::PlayAllTweenersForward(&_tweeners);
}

void TweenUICollection::PlayReverse() {
    TweenUIBaseExtensions::PlayAllTweenersReverse(&_tweeners);
}
