/*
 * Waking binds one handler to the image's dirty-material callback and destruction takes it off
 * again. That handler and each launch share the same step, which copies the sprite's ratio into
 * the fitter. Without an image none of this does anything.
 */
#include "ui/toolkit/AspectRatioFitterUpdaterProcessScript.h"

namespace {
using DirtyCallback = engine::Delegate<void()>;
}

engine::AspectRatioFitter* AspectRatioFitterUpdaterProcessScript::AspectRatioFitter() {
    // Looked up again while empty, so a fitter added after waking is still found.
    if (!_aspectRatioFitter) _aspectRatioFitter = GetComponent<engine::AspectRatioFitter>();
    return _aspectRatioFitter.get();
}

void AspectRatioFitterUpdaterProcessScript::Awake() {
    KorvMono::Awake();
    _aspectRatioFitter = GetComponent<engine::AspectRatioFitter>();
    if (!_graphic) return;
    _graphic->RegisterDirtyMaterialCallback(
        DirtyCallback::Bind(this, &AspectRatioFitterUpdaterProcessScript::UpdateAspectRatioFitter));
    if (_setNativeSize) _graphic->SetNativeSize();
}

void AspectRatioFitterUpdaterProcessScript::OnDestroy() {
    if (_graphic)
        _graphic->UnregisterDirtyMaterialCallback(
            DirtyCallback::Bind(this, &AspectRatioFitterUpdaterProcessScript::UpdateAspectRatioFitter));
}

void AspectRatioFitterUpdaterProcessScript::UpdateAspectRatioFitter() {
    if (!_graphic) return;
    if (engine::AspectRatioFitter* fitter = AspectRatioFitter())
        fitter->aspectRatio = GetTextureRatio(_graphic->sprite);
}

float AspectRatioFitterUpdaterProcessScript::GetTextureRatio(const std::shared_ptr<engine::Sprite>& sprite) {
    // The height test prevents a division by zero; a sprite 200 wide and 100 high gives 2.
    if (!sprite || sprite->rect.height == 0) return 0;
    return sprite->rect.width / sprite->rect.height;
}
