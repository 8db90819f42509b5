/*
 * Lets a tester walk through the named looks and load one by stepping, by typing or as a random
 * loop. The first Show copies the names and finds the current one; from then on _index holds the
 * position. UpdateDisplay writes the name at that position into the label, and Apply loads the
 * text built from what the labels hold at that moment, so the label has to be updated before Apply
 * runs.
 */
#include "debug/UI_DebugMenuLooksExplorer.h"

#include "engine/Random.h"
#include "stage/LooksController.h"

namespace {
// A label's text without its unit sign (the last character), or the fallback without a label.
std::string WithoutUnit(const engine::Ref<engine::RichText>& label, const char* fallback) {
    if (!label) return fallback;
    std::string text = label->text;
    if (!text.empty()) text.pop_back();
    return text;
}
}  // namespace

void UI_DebugMenuLooksExplorer::Show() {
    if (!_looksTaken) {
        _looksTaken = true;
        LooksController* looks = LooksController::Instance();
        _looks.clear();
        _index = 0;
        if (looks) {
            _looks = looks->LookNames();
            // With no current look, or one that is not in the list, the position stays at 0.
            const std::string& current = looks->CurrentLook().name;
            for (size_t i = 0; !current.empty() && i < _looks.size(); ++i)
                if (_looks[i] == current) _index = static_cast<int>(i);
        }
        UpdateDisplay();
    }
    UI_SelectionWindow::Show();
}

void UI_DebugMenuLooksExplorer::NextLook() {
    if (_looks.empty()) return;
    // Wraps round at the end: with 3 looks, position 2 goes on to 0.
    _index = _index + 1 >= static_cast<int>(_looks.size()) ? 0 : _index + 1;
    UpdateDisplay();
    Apply();
}

void UI_DebugMenuLooksExplorer::PreviousLook() {
    if (_looks.empty()) return;
    // Wraps round at the start: with 3 looks, position 0 goes back to 2.
    _index = _index - 1 < 0 ? static_cast<int>(_looks.size()) - 1 : _index - 1;
    UpdateDisplay();
    Apply();
}

void UI_DebugMenuLooksExplorer::OnExitInput() {
    const std::string typed = _label ? _label->text() : std::string();
    for (size_t i = 0; i < _looks.size(); ++i)
        if (_looks[i] == typed) {
            _index = static_cast<int>(i);
            UpdateDisplay();
            break;
        }
    Apply();
}

void UI_DebugMenuLooksExplorer::UpdateDisplay() {
    if (!_label) return;
    if (_index >= 0 && _index < static_cast<int>(_looks.size())) _label->set_text(_looks[_index]);
    if (_loopLabel) _loopLabel->text.clear();
}

std::string UI_DebugMenuLooksExplorer::AppliedText() const {
    const std::string name = _label ? _label->text() : std::string();
    return name + "(" + WithoutUnit(_opacityLabel, "100") + ")|" + WithoutUnit(_timeLabel, "2");
}

void UI_DebugMenuLooksExplorer::Apply() {
    if (LooksController* looks = LooksController::Instance()) looks->Load(AppliedText());
}

void UI_DebugMenuLooksExplorer::GenerateRandomLoop() {
    if (_looks.empty()) return;
    // The upper bound is exclusive, as the index draw below needs, so the loop gets 2 or 3 names.
    // The same name may be drawn twice.
    const int n = engine::Random::Range(2, 4);
    std::string text = "loop(";
    for (int i = 0; i < n; ++i) {
        if (i) text += ',';
        text += _looks[engine::Random::Range(0, static_cast<int>(_looks.size()))];
    }
    text += ')';
    const int a = engine::Random::Range(1, 4);
    // The second number is above the first: a is 1 to 3 and b lies 1 to 4 higher, so a = 2 gives b
    // from 3 to 6 and an ending such as "|2|5".
    const int b = engine::Random::Range(a + 1, a + 5);
    text += "|" + std::to_string(a) + "|" + std::to_string(b);
    if (LooksController* looks = LooksController::Instance()) looks->Load(text);
    if (_loopLabel) _loopLabel->text = text;
}
