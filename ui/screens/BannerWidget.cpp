/*
 * Loops a coroutine that picks a random background, fades the image out, swaps the sprite and
 * fades it back in. OnEnable starts the loop, which draws from the list that Awake filled; Update
 * separately switches the tween's object on and off with the parent screen. The loop ends when the
 * component is disabled, the image is gone or the list is empty.
 */
#include "ui/screens/BannerWidget.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "framework/ConsoleLog.h"

namespace {
constexpr const char* kPlayAutoBackground = "PlayAutoBackground";
}

std::vector<std::string> BannerWidget::GetBackgroundsForUniverse(const std::string& universe) {
    if (universe == "QuendalUniverse")
        return {"BG/champs_jour", "BG/cabane_int_jour", "BG/asile_soussol", "BG/foret_jour"};
    // Another universe has no backgrounds, which makes PlayAutoBackground end at its first pass.
    return {};
}

std::vector<std::string> BannerWidget::GetBackgroundsForThisUniverse() {
    return GetBackgroundsForUniverse(GetUniverseName());
}

std::shared_ptr<engine::Sprite> BannerWidget::GetResource(const std::string& path) {
    const engine::GameObject* found = engine::Prefab::Exists(path) ? engine::Prefab::Load(path) : nullptr;
    if (!found) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat("BannerWidget", "Asset can't be found", path));
        return nullptr;
    }
    const auto* renderer = found->GetComponent<engine::SpriteRenderer>();
    return renderer ? renderer->sprite : nullptr;
}

void BannerWidget::Awake() {
    KorvUI::Awake();
    _listBackground = GetBackgroundsForThisUniverse();
    // The search starts at the parent because this widget is a KorvUI itself and could be found
    // first.
    if (engine::Transform* parent = transform()->parent())
        _parentUI = parent->gameObject()->GetComponentInParent<KorvUI>();
}

void BannerWidget::OnEnable() {
    KorvUI::OnEnable();
    // Stopping by name first keeps repeated enabling from leaving two loops fading the same image.
    StopCoroutine(kPlayAutoBackground);
    StartCoroutine(kPlayAutoBackground, PlayAutoBackground());
}

void BannerWidget::Update() {
    KorvUI::Update();
    if (!_tweenPosition || !_parentUI) return;
    engine::GameObject* tween = _tweenPosition->gameObject();
    bool parentShown = _parentUI->DisplayState() == DisplayStateAttribute::SHOWN;
    if (parentShown && !tween->activeSelf()) tween->SetActive(true);
    if (!parentShown && tween->activeSelf()) tween->SetActive(false);
}

engine::Routine BannerWidget::PlayAutoBackground() {
    if (!_backgroundImage) co_return;
    float restingAlpha = _backgroundImage->color.a;
    while (enabled() && _backgroundImage) {
        if (_listBackground.empty()) co_return;
        int pick = engine::Random::Range(0, static_cast<int>(_listBackground.size()));
        auto sprite = GetResource(_listBackground[static_cast<size_t>(pick)]);
        // A random pick can repeat the picture on show; the fade is then skipped and only the wait
        // runs.
        if (sprite != _backgroundImage->sprite) {
            co_await FadeAlpha(0);
            if (!_backgroundImage) co_return;
            _backgroundImage->set_sprite(sprite);
            co_await FadeAlpha(restingAlpha);
        }
        co_await engine::WaitForSeconds{_changeBackgroundTimeThreshold};
    }
}

engine::Routine BannerWidget::FadeAlpha(float targetValue) {
    if (!_backgroundImage) co_return;
    float from = _backgroundImage->color.a;
    float elapsed = 0;
    while (elapsed < _fadeTime) {
        co_await engine::NextFrame{};
        if (!_backgroundImage) co_return;
        elapsed += engine::Time::deltaTime;
        float t = _fadeTime > 0 ? elapsed / _fadeTime : 1;
        // With _fadeTime 0.2, an elapsed 0.05 gives t = 0.25, so a fade from 1 to 0 stands at
        // alpha 0.75; t is capped at 1 when a frame overshoots.
        _backgroundImage->color.a = engine::Lerp(from, targetValue, t < 1 ? t : 1);
    }
    _backgroundImage->color.a = targetValue;
}
