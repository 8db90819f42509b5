#include "ui/toolkit/RandomAnimationProcessScript.h"

#include "engine/Random.h"

namespace {
constexpr const char* kRoutine = "RandomAnimationRoutine";
}

void RandomAnimationProcessScript::LaunchProcess() {
    if (!isActiveAndEnabled() || !_animation || _animationClips.empty()) return;
    StartCoroutine(kRoutine, RandomAnimationRoutine());  // stops the running one first
}

void RandomAnimationProcessScript::OnDestroy() {
    _isDestroyed = true;
    StopCoroutine(kRoutine);
}

std::shared_ptr<engine::AnimationClip> RandomAnimationProcessScript::GetARandomAnimationClip(
    const std::vector<std::shared_ptr<engine::AnimationClip>>& list,
    const std::shared_ptr<engine::AnimationClip>& previousClip) {
    if (list.empty()) return nullptr;
    if (list.size() == 1) return list.front();
    // Draw among the entries that differ from the previous clip: the same odds as drawing
    // until one differs, and it ends even when every entry is the previous clip.
    std::vector<size_t> others;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] != previousClip) others.push_back(i);
    if (others.empty()) return list.front();
    return list[others[engine::Random::Range(0, static_cast<int>(others.size()))]];
}

engine::Routine RandomAnimationProcessScript::RandomAnimationRoutine() {
    _animation->clip = GetARandomAnimationClip(_animationClips, nullptr);
    co_await engine::WaitForSeconds{engine::Random::Range(_randomStartDelay.x, _randomStartDelay.y)};
    while (enabled() && !_isDestroyed && _animation) {
        if (!_animation->isPlaying()) {
            co_await engine::WaitForSeconds{engine::Random::Range(_randomTime.x, _randomTime.y)};
            if (!_animation) co_return;
            _animation->clip = GetARandomAnimationClip(_animationClips, _animation->clip);
            if (_animation->clip) _animation->Play();
        }
        co_await engine::NextFrame{};
    }
}
