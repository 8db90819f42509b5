#pragma once
// A UI image: a sprite drawn in the object's rectangle, tinted by a colour (without a sprite,
// the rectangle in the colour). Filled images show the fillAmount share of the sprite, from
// the left; preserveAspect fits the sprite inside the rectangle, centred, keeping its shape.
// A change of sprite through set_sprite (or SetMaterialDirty) marks the material dirty and
// runs the dirty-material callbacks, so components that follow the sprite can refit.
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Delegate.h"
#include "engine/ImageType.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

class Image : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    ImageType type = ImageType::Simple;
    float fillAmount = 1;
    bool preserveAspect = false;
    bool raycastTarget = true;

    void set_sprite(std::shared_ptr<Sprite> value);
    void SetMaterialDirty() { _onDirtyMaterial.Invoke(); }
    void RegisterDirtyMaterialCallback(Delegate<void()> callback) { _onDirtyMaterial += std::move(callback); }
    void UnregisterDirtyMaterialCallback(const Delegate<void()>& callback) { _onDirtyMaterial -= callback; }
    // Sizes the object's rectangle to the sprite's pixels (nothing without a sprite or rectangle).
    void SetNativeSize();

private:
    Event<> _onDirtyMaterial;
};

}  // namespace engine
