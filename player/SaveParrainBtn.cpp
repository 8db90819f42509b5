/*
 * Passes the code typed in the sibling input field to the SaveParrain on the scripts object, then
 * locks the field and hides the button; when a code is already stored, Start shows it in the field
 * and closes at once.
 */
#include "player/SaveParrainBtn.h"

#include "engine/InputField.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "player/SaveParrain.h"

engine::InputField* SaveParrainBtn::Field() const {
    engine::Transform* parent = gameObject()->transform()->parent();
    if (!parent) return nullptr;
    engine::Transform* sibling = parent->Find(InputFieldName);
    return sibling ? sibling->gameObject()->GetComponent<engine::InputField>() : nullptr;
}

void SaveParrainBtn::Close() {
    if (auto* field = Field()) field->interactable = false;
    gameObject()->SetActive(false);
}

void SaveParrainBtn::Start() {
    std::string stored = MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_PARRAIN_ID);
    if (stored.empty()) return;
    if (auto* field = Field()) field->set_text(stored);
    Close();
}

void SaveParrainBtn::OnClick() {
    engine::InputField* field = Field();
    // An absent field gives an empty code, which is still handed to Save.
    std::string code = field ? field->text() : std::string();
    if (auto* scripts = engine::GameObject::Find(ScriptsObjectName))
        if (auto* parrain = scripts->GetComponent<SaveParrain>()) parrain->Save(code);
    Close();
}
