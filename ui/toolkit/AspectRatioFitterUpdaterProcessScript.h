#pragma once
// Keeps the aspect-ratio fitter on its object at the width-to-height ratio of an image's
// sprite: at each launch and whenever the image's sprite or material changes.
#include <memory>

#include "engine/AspectRatioFitter.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "ui/toolkit/UIProcessScript.h"

class AspectRatioFitterUpdaterProcessScript : public UIProcessScript {
public:
    engine::Ref<engine::Image> _graphic;
    bool _setNativeSize = false;
    engine::Ref<engine::AspectRatioFitter> _aspectRatioFitter;

    engine::Image* Image() const { return _graphic.get(); }
    bool SetNativeSize() const { return _setNativeSize; }
    engine::AspectRatioFitter* AspectRatioFitter();

    void Awake() override;
    void Update() override {}
    void OnDestroy() override;
    void LaunchProcess() override { UpdateAspectRatioFitter(); }
    void UpdateAspectRatioFitter();
    // Width over height of the sprite's rectangle; 0 without a sprite (or of no height).
    static float GetTextureRatio(const std::shared_ptr<engine::Sprite>& sprite);
};
