/*
 * Draws one save's row from the profile it holds and turns taps on it into calls to SavesManager,
 * the clipboard or the deletion popups. ManualUpdate does the whole redraw and picks the filled or
 * the empty variant by whether _profile is set. Nothing here listens for changes, so the owner has
 * to call it after SetProfile and again when the save changes. A deletion passes through one or
 * two popups before it reaches the profile.
 */
#include "ui/screens/UI_ItemProfile.h"

#include "engine/Button.h"
#include "engine/Log.h"
#include "framework/ExtensionMethods.h"
#include "framework/i18n.h"
#include "player/AppleSignInManager.h"
#include "player/FBLinker.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

namespace {
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}

// A template may leave a widget unset, so a null reference is skipped here instead of at each
// call.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
void SetText(const engine::Ref<engine::RichText>& label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void UI_ItemProfile::Awake() {
    KorvUI::Awake();
    // One buffer serves the row's composed texts, so that a redraw seldom allocates. A text longer
    // than 128 characters still fits, since the string grows.
    _strBuilder.reserve(128);
}

void UI_ItemProfile::ManualUpdate() {
    KorvUI::ManualUpdate();
    if (_profile)
        UpdateUIWithProfile();
    else
        UpdateUIWithoutProfile();
    TriggerProcessScripts();
}

void UI_ItemProfile::UpdateUIWithProfile() {
    // Only ManualUpdate calls this, after checking _profile; the dereference relies on that check.
    SavesManager::Profile& profile = *_profile;
    const bool current = profile.IsCurrentActive();
    const bool linkedToFacebook = profile.IsLinkedToFacebook();

    _strBuilder.clear();
    _strBuilder.append(profile.GetFirstFirstname()).append(" ").append(profile.GetFirstLastname());
    _strBuilder.append(" - ").append(profile.GetChapterString());
    SetText(_profileNameLabel, _strBuilder);

    if (_idLabel) {
        // assign, not append: the buffer still holds the name line written above.
        _strBuilder.assign("ID : ").append(profile.Id());
        _idLabel->text = _strBuilder;
        // The id is copied by tapping it, on the current save only.
        if (auto* tap = _idLabel->GetComponent<engine::Button>()) tap->interactable = current;
        _idLabel->gameObject()->SetActive(true);
    }

    SetShown(_appleSaveObject, false);

    SetShown(_facebookSaveObject, linkedToFacebook);
    if (linkedToFacebook) {
        // A missing name or email counts as empty text. Name "Ana" with email "a@b" gives "Ana
        // (a@b)".
        _strBuilder.assign(profile.GetFacebookUserName(true).value_or(""));
        _strBuilder.append(" (").append(profile.GetFacebookUserEmail(true).value_or("")).append(")");
        SetText(_facebookSaveLabel, _strBuilder);
    }

    SetShown(_noSaveObject, false);

    const bool local = profile.IsLocal();
    SetShown(_deviceSaveObject, local);
    if (local) {
        // One login is enough, Facebook or Apple, and it need not belong to this save: the caption
        // tells whether the player is connected, not whether the save is linked.
        const bool networkLogged =
            FBLinker::Instance()->IsLogged() || AppleSignInManager::Instance()->IsLogged();
        SetText(_deviceSaveLabel,
                T(networkLogged ? "PROFILE_LOCAL_CONNECTED" : "PROFILE_LOCAL_NOT_CONNECTED"));
    }

    SetShown(_signInAppleButton, false);
    // Signing in is offered only on the current save, only while it has no Facebook link, and only
    // when SavesManager is ready for a login.
    SetShown(_signInFacebookButton,
             current && !linkedToFacebook && SavesManager::Instance()->isFBReadyForLogin());
    SetShown(_deleteButton, true);

    if (current)
        Show();
    else
        Hide();
}

// Sets the same badges and buttons as the filled variant, so a row whose profile was taken away
// keeps none of them from its former save.
void UI_ItemProfile::UpdateUIWithoutProfile() {
    SetText(_profileNameLabel, T("PROFILE_NO_SAVE"));
    if (_idLabel) {
        _idLabel->text.clear();
        _idLabel->gameObject()->SetActive(false);
    }
    SetShown(_noSaveObject, true);
    SetShown(_appleSaveObject, false);
    SetShown(_facebookSaveObject, false);
    SetShown(_deviceSaveObject, false);
    auto saves = SavesManager::Instance();
    SetShown(_signInAppleButton, saves->isAppleReadyForLogin());
    SetShown(_signInFacebookButton, saves->isFBReadyForLogin());
    SetShown(_deleteButton, false);
}

void UI_ItemProfile::UI_ClickOnContainer() {
    // A tap on the save already in use stops here, so SetCurrentActiveProfile is called only for a
    // real switch.
    if (!_profile || _profile->IsCurrentActive()) return;
    SavesManager::Instance()->SetCurrentActiveProfile(_profile->Id());
}

void UI_ItemProfile::UI_ClickOnID() {
    if (!_profile) return;
    ExtensionMethods::CopyToClipboard(_profile->Id());
}

void UI_ItemProfile::UI_ClickOnDeleteButton() {
    if (!_profile) return;
    using Callback = UI_PopupChoice::CallbackEventHandler;
    // A linked save can go from the device or from the server, so the player chooses first. The
    // callbacks stand in the order of the button captions: local, server, then an empty one for
    // cancel. Either choice opens a second popup through Confirm before anything is deleted.
    if (_profile->IsLinked()) {
        if (UI_PopupChoice* choice = UI_PopupChoice::Instance())
            choice->Display(Callback::Bind(this, &UI_ItemProfile::AskDeleteLocally),
                            Callback::Bind(this, &UI_ItemProfile::AskDeleteServerSide), Callback{},
                            T("PROFILE_DELETE_EXPLI"), T("PROFILE_DELETE_LOCAL_BUTTON"),
                            T("PROFILE_DELETE_SERVER_BUTTON"), T("CANCEL"));
        return;
    }
    // An unlinked save lives on this device only: removing it here loses it for good, which
    // is what the server-deletion warning says.
    Confirm(&UI_ItemProfile::DestroyLocally, "PROFILE_DELETE_SERVER_EXPLI");
}

// Shared last step of the deletions: onDelete is the method run if the player accepts, and the
// empty callback makes cancelling do nothing. Without a popup instance it returns, so no save is
// deleted unasked.
void UI_ItemProfile::Confirm(void (UI_ItemProfile::*onDelete)(), const std::string& textKey) {
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm) return;
    using Callback = UI_Confirm::CallbackEventHandler;
    confirm->Display(Callback::Bind(this, onDelete), Callback{}, T(textKey), T("DELETE"), T("CANCEL"));
}

void UI_ItemProfile::AskDeleteLocally() {
    Confirm(&UI_ItemProfile::DestroyLocally, "PROFILE_DELETE_LOCAL_EXPLI");
}

void UI_ItemProfile::AskDeleteServerSide() {
    Confirm(&UI_ItemProfile::DestroyServerSide, "PROFILE_DELETE_SERVER_EXPLI");
}

void UI_ItemProfile::DestroyLocally() {
    // The answer comes some time after the popup opened, and SetProfile may have emptied the row
    // meanwhile, hence this second null check.
    if (_profile) _profile->DestroyLocally();
}

void UI_ItemProfile::DestroyServerSide() {
    if (_profile) _profile->DestroyServerSide();
}

void UI_ItemProfile::LogToConsole() {
    engine::Debug::Log(_profile ? _profile->ToString() : std::string("No profile found"));
}

engine::GameObject* UI_ItemProfile::RowObject() {
    return _rowObject ? _rowObject.get() : gameObject();
}

void UI_ItemProfile::Destroy() {
    // Destroying only this component's own object would leave the rest of the row on screen when
    // the component sits on a part of it.
    engine::Object::Destroy(RowObject());
}
