#pragma once
// The home screen's banner: rotates background pictures of this game's universe behind the
// title, fading out and in, and keeps its position tween running only while its screen shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TweenUIPosition.h"

class BannerWidget : public KorvUI {
public:
    engine::Ref<engine::Image> _backgroundImage;
    float _changeBackgroundTimeThreshold = 10;
    float _fadeTime = 0.2f;
    engine::Ref<TweenUIPosition> _tweenPosition;
    std::vector<std::string> _listBackground;
    engine::Ref<KorvUI> _parentUI;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static std::vector<std::string> GetBackgroundsForThisUniverse();
    static std::vector<std::string> GetBackgroundsForUniverse(const std::string& universe);
    static std::shared_ptr<engine::Sprite> GetResource(const std::string& path);

private:
    engine::Routine PlayAutoBackground();
    engine::Routine FadeAlpha(float targetValue);
};
