/*
 * Links a button and the autobot both ways: a press starts or stops the bot, and the bot's change
 * event refreshes the widget. Start subscribes, and OnDestroy removes the same binding.
 */
#include "debug/UI_AutobotWidget.h"

#include "debug/Autobot.h"

void UI_AutobotWidget::Start() {
    KorvUI::Start();
    _autobot = Autobot::Instance();
    if (_autobot)
        _autobot->OnChangeStateEvent +=
            engine::Delegate<void(bool)>::Bind(this, &UI_AutobotWidget::OnChangeState);
    // The picture set in the scene (an icon on the button), else the object's own image.
    if (!_image) _image = gameObject()->GetComponent<engine::Image>();
    UpdatePicture();
}

void UI_AutobotWidget::OnDestroy() {
    if (_autobot)
        _autobot->OnChangeStateEvent -=
            engine::Delegate<void(bool)>::Bind(this, &UI_AutobotWidget::OnChangeState);
    KorvUI::OnDestroy();
}

void UI_AutobotWidget::OnPointerDown(const engine::PointerEventData&) {
    if (!_autobot) _autobot = Autobot::Instance();
    if (!_autobot) return;
    if (_autobot->IsPlaying())
        _autobot->StopAutobot();
    else
        _autobot->PlayAutobot();
    // Refreshes directly, so the picture after a press does not depend on the event.
    UpdatePicture();
}

void UI_AutobotWidget::OnChangeState(bool playing) {
    // A bot started elsewhere brings a hidden widget back.
    if (playing && DisplayState() == DisplayStateAttribute::HIDDEN) Show();
    if (!playing && _hideOnStop) Hide();
    UpdatePicture();
}

void UI_AutobotWidget::UpdatePicture() {
    // No autobot counts as not playing, which gives the off sprite.
    const bool playing = _autobot && _autobot->IsPlaying();
    if (_stateLabel) _stateLabel->text = (playing ? "[x] " : "[ ] ") + _stateCaption;
    if (!_image) return;
    _image->set_sprite(playing ? _spriteOn : _spriteOff);
}
