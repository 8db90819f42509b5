#include "engine/InputField.h"

#include "engine/RichText.h"

namespace engine {

std::string InputField::Limit(std::string value) const {
    if (characterLimit <= 0) return value;
    // Cut on a whole character: never split a multi-byte sequence or a surrogate pair.
    size_t units = 0;
    size_t i = 0;
    while (i < value.size()) {
        auto c = static_cast<unsigned char>(value[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > value.size()) len = value.size() - i;
        size_t u = RichText::Utf16Length(std::string_view(value).substr(i, len));
        if (units + u > static_cast<size_t>(characterLimit)) break;
        units += u;
        i += len;
    }
    value.resize(i);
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
    const std::string submitted = _text;
    onEndEdit.Invoke(submitted);
    onSubmit.Invoke(submitted);
    return true;
}

}  // namespace engine
