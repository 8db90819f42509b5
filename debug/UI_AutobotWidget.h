#pragma once
// The autobot's play and stop button: a press stops the bot when it plays, else starts it; the
// picture follows the bot's state.
#include <memory>

#include "debug/Autobot.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"

class UI_AutobotWidget : public KorvUI, public engine::IPointerDownHandler {
public:
    std::shared_ptr<engine::Sprite> _spriteOn;
    std::shared_ptr<engine::Sprite> _spriteOff;
    bool _hideOnStop = false;
    engine::Ref<engine::Image> _image;
    engine::Ref<Autobot> _autobot;

    void Start() override;
    void OnDestroy() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;

private:
    void OnChangeState(bool playing);
    void UpdatePicture();
};
