#pragma once
// Blends the colour of an image, or else of a sprite renderer, between two colours on a
// per-frame routine. The two directions run independently: a play restarts only its own
// routine, so the one started last ends last and its end colour stays.
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/SpriteRenderer.h"
#include "ui/toolkit/TweenUIBase.h"

class TweenUIColor : public TweenUIBase {
public:
    // The coloured part: the image when there is one, else the sprite renderer.
    struct ColorGraphic {
        engine::Ref<engine::Image> _image;
        engine::Ref<engine::SpriteRenderer> _spriteRenderer;

        ColorGraphic() = default;
        ColorGraphic(engine::Image* image, engine::SpriteRenderer* spriteRenderer)
            : _image(image), _spriteRenderer(spriteRenderer) {}
        // Magenta when there is neither, so a missing graphic shows up.
        engine::Color color() const;
        void set_color(engine::Color value);
    };

    engine::Color _origin = engine::Color::white();
    engine::Color _destination = engine::Color::white();
    float _duration = 0.3f;
    bool _alwaysResetColor = false;
    ColorGraphic _colorGraphic;

    void Awake() override;
    void PlayForward() override;
    void PlayReverse() override;

private:
    engine::Routine BlendRoutine(bool forward);
};
