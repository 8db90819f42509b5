#pragma once
// One collectible image's tile in the album: its picture once gained (a default picture while
// locked), the chapter it came from once gained (nothing while locked), and a badge while it is
// new. A tap on a gained image opens the slideshow of its season on it; on a locked one it
// explains how to obtain it (the condition panel, which the next tap closes, or an alert), and
// the open button's caption says which it does.
#include <memory>

#include "engine/Image.h"
#include "engine/RichText.h"
#include "engine/Sprite.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/KorvUI.h"

class SecretScene;

class UI_ItemSecretSceneButton : public KorvUI {
public:
    engine::Ref<engine::Image> _thumbnail;
    std::shared_ptr<engine::Sprite> _defaultSprite;
    engine::Ref<engine::RichText> _chapterIdLabel;
    engine::Ref<engine::RichText> _openLabel;
    engine::Ref<KorvUI> _lockedConditionUI;
    engine::Ref<engine::RichText> _lockedConditionLabel;
    engine::Ref<::NotificationWidget> _notificationWidget;

    const std::shared_ptr<SecretScene>& Data() const { return _data; }
    void SetData(std::shared_ptr<SecretScene> scene);
    ::NotificationWidget* NotificationWidget() const { return _notificationWidget.get(); }
    void UpdateUI();
    void Click();

    void OnDestroy() override;

private:
    std::shared_ptr<SecretScene> _data;
};
