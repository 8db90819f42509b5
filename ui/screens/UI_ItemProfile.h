#pragma once
// One row of the profile page: a save's name and chapter, its id (tap to copy, while it is the
// current save), badges for the device's own save and a Facebook link, the sign-in buttons and
// the delete button. The row without a profile stands for "no save yet". A row is shown when
// its save is current and hidden otherwise: the template's show and hide sequences mark the
// current save. A hidden screen draws nothing here, so a template whose every row stays drawn
// puts this component on the part that marks the current save and names the whole row in
// _rowObject.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/RichText.h"
#include "player/SavesManager.h"
#include "ui/toolkit/KorvUI.h"

class UI_ItemProfile : public KorvUI {
public:
    engine::Ref<engine::RichText> _profileNameLabel;
    engine::Ref<engine::RichText> _idLabel;
    engine::Ref<engine::GameObject> _noSaveObject;
    engine::Ref<engine::GameObject> _deviceSaveObject;
    engine::Ref<engine::RichText> _deviceSaveLabel;
    engine::Ref<engine::GameObject> _appleSaveObject;
    engine::Ref<engine::RichText> _appleSaveLabel;
    engine::Ref<engine::GameObject> _facebookSaveObject;
    engine::Ref<engine::RichText> _facebookSaveLabel;
    engine::Ref<engine::GameObject> _signInAppleButton;
    engine::Ref<engine::GameObject> _signInFacebookButton;
    engine::Ref<engine::GameObject> _deleteButton;
    // The whole row, when this component sits on a part of it; its own object otherwise.
    engine::Ref<engine::GameObject> _rowObject;

    const std::shared_ptr<SavesManager::Profile>& Profile() const { return _profile; }
    void SetProfile(std::shared_ptr<SavesManager::Profile> profile) { _profile = std::move(profile); }

    void Awake() override;
    void ManualUpdate() override;

    void UI_ClickOnContainer();
    void UI_ClickOnID();
    void UI_ClickOnDeleteButton();
    void LogToConsole();
    // Destroys the row's scene object (at the end of the frame).
    void Destroy();
    engine::GameObject* RowObject();

private:
    void UpdateUIWithProfile();
    void UpdateUIWithoutProfile();
    void AskDeleteLocally();
    void AskDeleteServerSide();
    void DestroyLocally();
    void DestroyServerSide();
    void Confirm(void (UI_ItemProfile::*onDelete)(), const std::string& textKey);

    std::shared_ptr<SavesManager::Profile> _profile;
    std::string _strBuilder;
};
