#pragma once
// The card that shows an image the player just collected. Showing it plays the card's and the
// text's animations, and once the card's has ended (plus a short pause) brings in the close
// button; hiding it takes the close button back out. Tapping the image opens it full screen.
#include <memory>

#include "engine/Animation.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TweenUIBase.h"

class UI_UnlockedImage : public KorvUI {
public:
    static constexpr const char* CardRoutineName = "CardCoroutine";
    static constexpr float CloseButtonDelay = 0.2f;

    static engine::Ref<UI_UnlockedImage> _instance;
    static UI_UnlockedImage* Instance() { return _instance.get(); }

    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Animation> _animationText;
    engine::Ref<engine::Animation> _animationCard;
    engine::Ref<TweenUIBase> _closeBtnTweener;
    // The sprite last given, kept also when the card has no image.
    std::shared_ptr<engine::Sprite> _sprite;

    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    void Show() override;
    void Hide() override;
    // Opens the card's image in the full-screen viewer, when there is one.
    void UI_ClickOnImage();
    // The close button has not come in yet: it fades in after the card's animation, and until
    // then the card's only control is its zoom.
    bool ControlsArriving() const override;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine CardCoroutine();
};
