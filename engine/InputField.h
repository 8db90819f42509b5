#pragma once
// A one-line text input. characterLimit (0: none) counts 16-bit text units. Setting the text
// raises onValueChanged when it changes; Submit(text) is what a player typing the text and
// confirming does: the text is set, then onEndEdit and onSubmit are raised with it.
#include <string>

#include "engine/Delegate.h"
#include "engine/Selectable.h"

namespace engine {

class InputField : public Selectable {
public:
    int characterLimit = 0;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    const std::string& text() const { return _text; }
    void set_text(std::string value);
    void SetTextWithoutNotify(std::string value);
    // False (and nothing changed) when the field does not take input.
    bool Submit(std::string value);

private:
    std::string Limit(std::string value) const;
    std::string _text;
};

}  // namespace engine
