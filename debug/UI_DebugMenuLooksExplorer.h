#pragma once
// The debug page of the colour moods: steps through the named moods, applies one with the
// opacity and blend time of its labels, and builds random looping mood texts. A typed name that
// is not in the list is applied as typed and leaves the position where it was.
#include <string>
#include <vector>

#include "engine/InputField.h"
#include "engine/RichText.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class UI_DebugMenuLooksExplorer : public UI_SelectionWindow {
public:
    engine::Ref<engine::InputField> _label;
    engine::Ref<engine::RichText> _opacityLabel;
    engine::Ref<engine::RichText> _timeLabel;
    engine::Ref<engine::RichText> _loopLabel;
    std::vector<std::string> _looks;
    bool _looksTaken = false;
    int _index = 0;

    void Show() override;
    void NextLook();
    void PreviousLook();
    void OnExitInput();
    void GenerateRandomLoop();
    // "night(80)|3" for the name night with the labels 80% and 3s.
    std::string AppliedText() const;

private:
    void UpdateDisplay();
    void Apply();
};
