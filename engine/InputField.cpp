/*
 * Holds text cut to characterLimit before it is compared or stored, so input that differs only
 * past the limit raises no onValueChanged.
 */
#include "engine/InputField.h"

#include "engine/Text.h"

namespace engine {

std::string InputField::Limit(std::string value) const {
    if (characterLimit <= 0) return value;
    value.resize(Utf16PrefixBytes(value, static_cast<size_t>(characterLimit)));
    return value;
}

void InputField::set_text(std::string value) {
    value = Limit(std::move(value));
    if (value == _text) return;
    _text = std::move(value);
    onValueChanged.Invoke(_text);
}

void InputField::SetTextWithoutNotify(std::string value) {
    _text = Limit(std::move(value));
}

bool InputField::Submit(std::string value) {
    if (!IsInteractable()) return false;
    set_text(std::move(value));
    // Copied after onValueChanged, so it includes a handler's edit; both events below then get the
    // same string even if the first changes _text.
    const std::string submitted = _text;
    onEndEdit.Invoke(submitted);
    onSubmit.Invoke(submitted);
    return true;
}

}  // namespace engine
