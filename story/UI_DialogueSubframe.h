#pragma once
// A text box of the dialogue screen (the speaker name, the main text): it shows itself when it
// has text and hides itself when it has none.
#include <optional>
#include <string>

#include "engine/Image.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_DialogueSubframe : public KorvUI {
public:
    engine::Ref<engine::RichText> _label;
    engine::Ref<engine::Image> _background;
    // Off: only a missing text hides the box; an empty one keeps it shown.
    bool _stringEmptyMeansHide = true;

    std::optional<std::string> Text() const;
    void SetText(std::optional<std::string> text);
    // Waits for the end of the frame, then switches the background off and on to refit it.
    engine::Routine UpdateBackgroundSize();
};
