/*
 * Mirrors the effects held by the controller into an input field and hands the field's text back
 * to that controller when it is submitted. Show and the story's new-screen event both lead to
 * UpdateFX, which replaces the snapshot in _dict and rewrites the field from it. The event is
 * bound in Start and released in OnDestroy.
 */
#include "debug/UI_DebugMenuFXExplorer.h"

#include "stage/FXController.h"
#include "stage/FXInstance.h"
#include "story/HistoireEngine.h"

void UI_DebugMenuFXExplorer::Start() {
    UI_SelectionWindow::Start();
    _story = HistoireEngine::Instance;
    if (_story)
        _story->OnNewScreenEvent +=
            engine::Delegate<void()>::Bind(this, &UI_DebugMenuFXExplorer::OnNewScreenHandler);
}

void UI_DebugMenuFXExplorer::OnDestroy() {
    if (_story)
        _story->OnNewScreenEvent -=
            engine::Delegate<void()>::Bind(this, &UI_DebugMenuFXExplorer::OnNewScreenHandler);
    UI_SelectionWindow::OnDestroy();
}

void UI_DebugMenuFXExplorer::Show() {
    UpdateFX();
    UI_SelectionWindow::Show();
}

void UI_DebugMenuFXExplorer::OnNewScreenHandler() {
    // Skipped while hidden, since Show rebuilds the text before the window appears.
    if (DisplayState() != DisplayStateAttribute::HIDDEN) UpdateFX();
}

void UI_DebugMenuFXExplorer::UpdateFX() {
    FXController* controller = FXController::Instance();
    _dict = controller ? controller->FXInstances() : std::map<std::string, engine::Ref<FXInstance>>{};
    if (_input) _input->set_text(GenerateExpression(_dict));
}

std::string UI_DebugMenuFXExplorer::GenerateExpression(
    const std::map<std::string, engine::Ref<FXInstance>>& effects) {
    std::string text;
    for (const auto& [name, fx] : effects) {
        if (!fx) continue;
        text += fx->gameObject()->name();
        text += fx->Parameters().ToString();
        text += ';';
    }
    // Each entry adds its own ';', so the last one is dropped: effects a and b give "a;b;" and
    // then "a;b". With no effects the text is empty and must not be popped.
    if (!text.empty()) text.pop_back();
    return text;
}

void UI_DebugMenuFXExplorer::OnValidateInputField() {
    if (FXController* controller = FXController::Instance())
        controller->LoadEffects(_input ? _input->text() : "");
}
