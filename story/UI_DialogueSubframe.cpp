#include "story/UI_DialogueSubframe.h"

#include "framework/KorvCoroutine.h"

std::optional<std::string> UI_DialogueSubframe::Text() const {
    if (!_label) return std::nullopt;
    return _label->text;
}

void UI_DialogueSubframe::SetText(std::optional<std::string> text) {
    if (!_label) return;
    bool missing = !text.has_value();
    bool empty = missing || text->empty();
    _label->text = text.value_or(std::string());
    if (_stringEmptyMeansHide ? empty : missing)
        Hide();
    else
        Show();
    // On the shared host: a box that just hid itself cannot run routines of its own.
    if (_background) KorvCoroutine::Start(UpdateBackgroundSize());
}

engine::Routine UI_DialogueSubframe::UpdateBackgroundSize() {
    co_await engine::WaitForEndOfFrame{};
    if (!_background) co_return;
    _background->set_enabled(false);
    _background->set_enabled(true);
}
