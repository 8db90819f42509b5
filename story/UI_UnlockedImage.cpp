/*
 * Drives the collected-image card. Show starts a routine that plays the animations, waits for the
 * card's to end and then brings in the close button, which Hide sends back. ControlsArriving
 * reports from the button's own state, not from the routine.
 */
#include "story/UI_UnlockedImage.h"

#include "engine/CanvasGroup.h"

#include "ui/screens/UI_ZoomImage.h"

engine::Ref<UI_UnlockedImage> UI_UnlockedImage::_instance;

void UI_UnlockedImage::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_UnlockedImage::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_UnlockedImage::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    _sprite = sprite;
    if (_image) _image->set_sprite(std::move(sprite));
}

void UI_UnlockedImage::Show() {
    KorvUI::Show();
    // The base Show may leave the object inactive, for instance under an inactive parent, and a
    // routine needs an active one.
    if (!IsAlive() || !gameObject()->activeInHierarchy()) return;
    // Showing again restarts the wait, so two routines never race to bring in the button.
    StopCoroutine(CardRoutineName);
    StartCoroutine(CardRoutineName, CardCoroutine());
}

void UI_UnlockedImage::Hide() {
    KorvUI::Hide();
    // A close button on a card hidden by deactivation cannot run its tween.
    if (_closeBtnTweener && _closeBtnTweener->gameObject()->activeInHierarchy())
        _closeBtnTweener->PlayReverse();
}

void UI_UnlockedImage::UI_ClickOnImage() {
    UI_ZoomImage* zoom = UI_ZoomImage::Instance();
    if (!zoom) return;
    zoom->SetSprite(_image ? _image->sprite : _sprite);
    zoom->Show();
}

engine::Routine UI_UnlockedImage::CardCoroutine() {
    if (_animationCard && !_animationCard->isPlaying()) _animationCard->Play();
    // Started alongside the card's animation but not waited for: a longer text animation does not
    // delay the button.
    if (_animationText && !_animationText->isPlaying()) _animationText->Play();
    while (_animationCard && _animationCard->isPlaying()) co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{CloseButtonDelay};
    if (_closeBtnTweener) _closeBtnTweener->PlayForward();
}

bool UI_UnlockedImage::ControlsArriving() const {
    const TweenUIBase* close = _closeBtnTweener.get();
    if (!close) return false;
    if (!close->gameObject()->activeInHierarchy()) return true;
    const auto* group = close->GetComponent<engine::CanvasGroup>();
    // A button without a canvas group counts as arrived, as does any alpha above zero, even
    // mid-fade.
    return group && group->alpha <= 0;
}
