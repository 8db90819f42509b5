/*
 * Compares the news id in a server reply with the one kept in PlayerPrefs and shows the news text
 * when they differ. CallbackGetActu drives Open, and Close undoes what Open did with the panel and
 * the back key, then moves the selection to the menu button. Without a panel both still handle the
 * back key and the selection.
 */
#include "ui/screens/Actu.h"

#include "engine/EventSystem.h"
#include "engine/PlayerPrefs.h"
#include "server/GetWWWCrypt.h"
#include "ui/screens/UI_Actus.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<Actu> Actu::instance;

void Actu::Awake() {
    KorvMono::Awake();
    instance = this;
    _actuUI = ActuPanel ? ActuPanel->GetComponent<UI_Actus>() : nullptr;
}

void Actu::CallbackGetActu(const engine::Json& reply) {
    if (!reply.contains("actu_id")) return;
    int stored = engine::PlayerPrefs::GetInt(SHOP_LAST_ACTU, 0);
    auto id = ReplyValue::Int(reply, "actu_id");
    // With nothing stored yet the comparison is against 0, so an id of 0 is then ignored.
    if (!id || *id == stored) return;
    Open(ReplyValue::Text(reply, "actu_text").value_or(""));
    engine::PlayerPrefs::SetInt(SHOP_LAST_ACTU, *id);
}

void Actu::Open(std::string text) {
    // A panel set after the controller woke is looked up now.
    if (!_actuUI && ActuPanel) _actuUI = ActuPanel->GetComponent<UI_Actus>();
    if (_actuUI) {
        _actuUI->set_Text(text);
        _actuUI->Show();
    }
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &Actu::Close));
    engine::GameObject* close = nullptr;
    if (ActuPanel)
        if (engine::Transform* child = ActuPanel->transform()->Find(CloseButtonName))
            close = child->gameObject();
    engine::EventSystem::SetSelectedGameObject(close);
}

void Actu::Close() {
    if (_actuUI) _actuUI->Hide();
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &Actu::Close));
    if (UI_MenuButton* menu = UI_MenuButton::Instance())
        engine::EventSystem::SetSelectedGameObject(menu->gameObject());
}
