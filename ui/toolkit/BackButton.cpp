/*
 * Watches for the back key, which arrives as Escape, and either runs the newest registered
 * callback or starts the quit path. Waking makes this stack the shared one that the static calls
 * reach, so entries must be registered after it.
 */
#include "ui/toolkit/BackButton.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "framework/i18n.h"
#include "ui/toolkit/UI_Confirm.h"

engine::Ref<BackButton> BackButton::Instance;

void BackButton::Awake() {
    Instance = this;
    List.clear();
}

void BackButton::Register(BackButtonCallback callback) {
    if (BackButton* stack = GetInstance()) stack->List.push_back(std::move(callback));
}

void BackButton::Unregister(const BackButtonCallback& callback) {
    BackButton* stack = GetInstance();
    if (!stack) return;
    // Entries are matched by equality, so a caller can pass a freshly bound copy, as KorvUI does.
    // An entry that a key press has already taken is simply not found.
    auto it = std::find(stack->List.begin(), stack->List.end(), callback);
    if (it != stack->List.end()) stack->List.erase(it);
}

void BackButton::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (List.empty()) {
        QuitConfirmation();
        return;
    }
    // Off the stack before it runs, so a callback that unregisters itself finds nothing.
    BackButtonCallback newest = List.back();
    List.erase(std::find(List.begin(), List.end(), newest));
    // The local copy stays valid whatever the callback does to List.
    newest();
    engine::Debug::Log("escape");
}

void BackButton::QuitConfirmation() {
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm) {
        engine::Application::Quit();
        return;
    }
    // Quitting is handed over as a callback, so it waits for the popup's answer.
    confirm->Display(UI_Confirm::CallbackEventHandler::Bind(this, &BackButton::QuitGame),
                     i18n::GetInstance()->getTranslation("QUITTER_JEU"));
}

// The normal quit path (quit hooks, stored settings saved); the front end then stops.
void BackButton::QuitGame() {
    engine::Application::Quit();
}
