#pragma once
// A group of tweens played together (a screen plays its collection with its own tweens). With
// _referenceAllChildrenTweeners the list is replaced, when the collection wakes, by every
// tween on its object and its active descendants, depth first; tweens on objects inactive at
// that moment are never collected.
#include <vector>

#include "framework/KorvMono.h"
#include "ui/toolkit/TweenUIBase.h"

class TweenUICollection : public KorvMono {
public:
    std::vector<engine::Ref<TweenUIBase>> _tweeners;
    bool _referenceAllChildrenTweeners = false;

    void Awake() override;
    // Each entry that exists and is active in the hierarchy, in list order.
    void PlayForward();
    void PlayReverse();
};
