/*
 * Keeps the profile badge in step with SavesManager: Start subscribes to two of its events and
 * OnDestroy takes the same handlers off. Both events lead to ManualUpdate, which fetches the
 * active profile and starts a coroutine that writes the labels and icons once the frame ends.
 */
#include "ui/screens/ProfilesWidget.h"

#include "framework/i18n.h"
#include "ui/screens/UI_Settings.h"

namespace {
void SetActive(const engine::Ref<engine::Image>& image, bool active) {
    if (image) image->gameObject()->SetActive(active);
}
}  // namespace

void ProfilesWidget::Start() {
    KorvUI::Start();
    auto manager = SavesManager::Instance();
    manager->onProfilesChange +=
        SavesManager::EventProfilesChange::Handler::Bind(this, &ProfilesWidget::OnProfilesChangeEventHandler);
    manager->onSwitchActiveProfile += engine::Event<>::Handler::Bind(this, &ProfilesWidget::ManualUpdate);
    // The event hands over the table only when it fires, so the first count is read here.
    _profilesCount = static_cast<int>(manager->GetProfiles().Count());
    ManualUpdate();
}

void ProfilesWidget::OnDestroy() {
    // The manager may already be gone at teardown. The handlers are bound again to the same object
    // and method so that -= finds the ones Start added.
    if (auto manager = SavesManager::Instance()) {
        manager->onProfilesChange -= SavesManager::EventProfilesChange::Handler::Bind(
            this, &ProfilesWidget::OnProfilesChangeEventHandler);
        manager->onSwitchActiveProfile -= engine::Event<>::Handler::Bind(this, &ProfilesWidget::ManualUpdate);
    }
    KorvUI::OnDestroy();
}

void ProfilesWidget::OnProfilesChangeEventHandler(const SavesManager::ProfileTable& profiles) {
    _profilesCount = static_cast<int>(profiles.Count());
    ManualUpdate();
}

void ProfilesWidget::ManualUpdate() {
    KorvUI::ManualUpdate();
    _currentProfile = SavesManager::Instance()->GetCurrentActiveProfile();
    // A refresh still waiting is dropped, so several updates in one frame write the badge once,
    // with the latest profile. If the stopped run had left _container disabled, the new one
    // enables it again at its end.
    if (_displaying.IsRunning()) StopCoroutine(_displaying);
    _displaying = StartCoroutine(DisplayStateProfile());
}

void ProfilesWidget::UI_ClickOnWidget() {
    if (UI_Settings* settings = UI_Settings::Instance()) settings->ShowAccount();
}

engine::Routine ProfilesWidget::DisplayStateProfile() {
    co_await engine::WaitForEndOfFrame{};
    if (_titleLabel) {
        std::string title = i18n::Translate("PROFILE");
        // Three profiles add "(3)" at size 25 after the title; one or none adds nothing.
        if (_profilesCount > 1) title += " <size=25>(" + std::to_string(_profilesCount) + ")</size>";
        _titleLabel->text = title;
    }
    if (auto profile = _currentProfile) {
        bool apple = profile->IsLinkedToApple();
        bool facebook = profile->IsLinkedToFacebook();
        SetActive(_deviceImg, profile->IsLocal());
        SetActive(_appleImg, apple);
        // Linked to both networks, each logo is filled to 0.5, so each shows half. Linked to one,
        // that logo is filled whole and the other object is inactive, whatever its fill.
        if (_appleImg) _appleImg->fillAmount = facebook ? 0.5f : 1;
        SetActive(_facebookImg, facebook);
        if (_facebookImg) _facebookImg->fillAmount = apple ? 0.5f : 1;
        if (_playerProfileNameLabel) {
            _playerProfileNameLabel->gameObject()->SetActive(apple || facebook);
            _playerProfileNameLabel->text = profile->GetNameInitials();
        }
        // A save exists: the player is no longer offline.
        SetActive(_offlineImg, false);
    } else {
        SetActive(_offlineImg, true);
        SetActive(_deviceImg, false);
        SetActive(_appleImg, false);
        SetActive(_facebookImg, false);
        if (_playerProfileNameLabel) _playerProfileNameLabel->gameObject()->SetActive(false);
    }
    if (_container) {
        _container->set_enabled(false);
        co_await engine::WaitForEndOfFrame{};
        // Checked a second time because the image can be destroyed while the coroutine waits for
        // the frame to end.
        if (_container) _container->set_enabled(true);
    }
}
