#include "ui/screens/UI_ItemSecretSceneButton.h"

#include <vector>

#include "framework/i18n.h"
#include "story/Chapter.h"
#include "story/Season.h"
#include "story/SecretScene.h"
#include "ui/screens/UI_AlbumSecretScenes.h"
#include "ui/screens/UI_AlbumSecretScenesDiaporama.h"
#include "ui/toolkit/UI_Alert.h"

namespace {
using Handler = engine::Delegate<void()>;
}

void UI_ItemSecretSceneButton::SetData(std::shared_ptr<SecretScene> scene) {
    if (scene != _data) {
        if (_data) _data->OnStateChange -= Handler::Bind(this, &UI_ItemSecretSceneButton::UpdateUI);
        if (scene) {
            if (_notificationWidget)
                _notificationWidget->SetNotificationsHandler(scene->NotificationsHandler());
            scene->OnStateChange += Handler::Bind(this, &UI_ItemSecretSceneButton::UpdateUI);
        }
    }
    _data = std::move(scene);
    UpdateUI();
}

void UI_ItemSecretSceneButton::OnDestroy() {
    if (_data) _data->OnStateChange -= Handler::Bind(this, &UI_ItemSecretSceneButton::UpdateUI);
    KorvUI::OnDestroy();
}

void UI_ItemSecretSceneButton::UpdateUI() {
    if (_data) {
        if (_chapterIdLabel) {
            // A locked image says where it hides through its button (the condition panel or
            // the alert), not here. A gained one names its chapter as the chapter screen does:
            // "CHAPTER" and its number, but the story's first chapter, whose number is 0, is the
            // tutorial.
            auto chapter = _data->Chapter();
            _chapterIdLabel->text = _data->Unlocked() && chapter ? chapter->DisplayName() : std::string();
        }
        if (_openLabel)
            _openLabel->text =
                i18n::Translate(_data->Unlocked() ? "ALBUM_SEE_IMAGE" : "SECRET_SCENE_MOREINFOS_BUTTON");
        if (_lockedConditionLabel) _lockedConditionLabel->text = _data->HowToGetMainText();
    }
    if (_thumbnail) _thumbnail->set_sprite(_data && _data->Unlocked() ? _data->Sprite() : _defaultSprite);
    if (_lockedConditionUI) _lockedConditionUI->Hide();
}

void UI_ItemSecretSceneButton::Click() {
    if (!_data) return;
    auto scene = _data;  // the slideshow may refresh this tile
    scene->Play();
    if (scene->Unlocked()) {
        UI_AlbumSecretScenes* album = UI_AlbumSecretScenes::Instance();
        UI_AlbumSecretScenesDiaporama* diaporama = album ? album->Diaporama() : nullptr;
        if (!diaporama) return;
        auto chapter = scene->Chapter();
        auto season = chapter ? chapter->Season() : nullptr;
        // An image without a chapter (a sponsor's) has no season: it is shown alone.
        std::vector<std::shared_ptr<SecretScene>> list =
            season ? season->GetAllSecretScenes() : std::vector<std::shared_ptr<SecretScene>>{scene};
        diaporama->ShowDiaporama(list, scene);
        return;
    }
    if (_lockedConditionUI) {
        if (_lockedConditionUI->DisplayState() == DisplayStateAttribute::HIDDEN)
            _lockedConditionUI->Show();
        else
            _lockedConditionUI->Hide();
        return;
    }
    if (UI_Alert* alert = UI_Alert::Instance()) alert->Display({}, scene->HowToGetMainText());
}
