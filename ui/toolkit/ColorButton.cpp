/*
 * Walks the assigned objects once at start and changes the highlighted colour of the control found
 * on each. Empty slots are skipped, with a warning when those are enabled.
 */
#include "ui/toolkit/ColorButton.h"

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "framework/Config.h"
#include "framework/ConsoleLog.h"

namespace {
// The block is copied, changed and assigned back whole, so the control's other colours keep their
// values.
void Highlight(engine::Selectable& control, engine::Color highlighted) {
    engine::ColorBlock block = control.colors;
    block.highlightedColor = highlighted;
    control.colors = block;
}
}  // namespace

void ColorButton::Start() {
    // Without the scene's runtime configuration the controls keep their own colours.
    Config* config = Config::GetInstance();
    for (auto& entry : Buttons) {
        if (!entry) {
            if (ConsoleLog::EnableWarningLogs())
                engine::Debug::LogWarning(
                    ConsoleLog::LogFormat("ColorButton", "Attempting to access to a missing gameobject",
                                          "Cannot set button colors"));
            continue;
        }
        // Tested after the empty-slot check, so missing objects are reported even without a
        // configuration.
        if (!config) continue;
        // A button wins over an input field on the same object; an object with neither is left
        // alone.
        if (auto* button = entry->GetComponent<engine::Button>())
            Highlight(*button, config->HighlightedButtonColor);
        else if (auto* field = entry->GetComponent<engine::InputField>())
            Highlight(*field, config->HighlightedButtonColor);
    }
}
