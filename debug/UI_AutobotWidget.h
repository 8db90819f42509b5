#pragma once
// The autobot's play and stop button: a press stops the bot when it plays, else starts it; the
// picture follows the bot's state, and so does the caption when one is set (marked "[x] " while
// the bot plays, "[ ] " while it does not), for front ends that read text.
#include <memory>
#include <string>

#include "debug/Autobot.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"

class UI_AutobotWidget : public KorvUI, public engine::IPointerDownHandler {
public:
    std::shared_ptr<engine::Sprite> _spriteOn;
    std::shared_ptr<engine::Sprite> _spriteOff;
    bool _hideOnStop = false;
    engine::Ref<engine::Image> _image;
    engine::Ref<Autobot> _autobot;
    engine::Ref<engine::RichText> _stateLabel;
    std::string _stateCaption;

    void Start() override;
    void OnDestroy() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;

private:
    void OnChangeState(bool playing);
    void UpdatePicture();
};
