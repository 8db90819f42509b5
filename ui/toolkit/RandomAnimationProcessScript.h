#pragma once
// Plays random clips of an animation, one after another, with a random pause between them:
// after a random start delay, each time the animation has stopped playing it waits a random
// time from _randomTime and plays a clip that differs from the previous one when the list has
// another. Runs on its own object until disabled, destroyed or launched again.
#include <memory>
#include <vector>

#include "engine/Animation.h"
#include "engine/Math.h"
#include "ui/toolkit/UIProcessScript.h"

class RandomAnimationProcessScript : public UIProcessScript {
public:
    engine::Ref<engine::Animation> _animation;
    engine::Vector2 _randomStartDelay{0, 0};  // seconds, both ends included
    engine::Vector2 _randomTime{0, 10};       // seconds, both ends included
    std::vector<std::shared_ptr<engine::AnimationClip>> _animationClips;
    bool _isDestroyed = false;

    void LaunchProcess() override;
    void OnDestroy() override;

    // A clip of the list other than previousClip, drawn uniformly; the only clip of a list of
    // one; the first entry when none differs; none for an empty list.
    static std::shared_ptr<engine::AnimationClip> GetARandomAnimationClip(
        const std::vector<std::shared_ptr<engine::AnimationClip>>& list,
        const std::shared_ptr<engine::AnimationClip>& previousClip);

private:
    engine::Routine RandomAnimationRoutine();
};
