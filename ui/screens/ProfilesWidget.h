#pragma once
// The home screen's profile badge: the profile title with the number of profiles past one,
// which kind of save is active (offline, this device, Apple, Facebook, or half of each) and the
// initials of a linked account. A tap opens the settings on their account page.
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "player/SavesManager.h"
#include "ui/toolkit/KorvUI.h"

class ProfilesWidget : public KorvUI {
public:
    engine::Ref<engine::Image> _container;
    engine::Ref<engine::RichText> _titleLabel;
    engine::Ref<engine::Image> _offlineImg;
    engine::Ref<engine::Image> _deviceImg;
    engine::Ref<engine::Image> _appleImg;
    engine::Ref<engine::Image> _facebookImg;
    engine::Ref<engine::RichText> _playerProfileNameLabel;
    std::shared_ptr<SavesManager::Profile> _currentProfile;
    int _profilesCount = 0;

    void Start() override;
    void OnDestroy() override;
    void ManualUpdate() override;
    void OnProfilesChangeEventHandler(const SavesManager::ProfileTable& profiles);
    void UI_ClickOnWidget();

private:
    engine::Routine DisplayStateProfile();
    engine::Coroutine _displaying;
};
