#pragma once
// One entry of the language list: the language's own name, and the "on" picture when it is the
// current interface language. Choosing it switches the interface to that language.
#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/RichText.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"

class LanguageButtonWidget : public KorvUI {
public:
    std::string _languageKey;
    std::shared_ptr<engine::Sprite> _spriteOn;
    std::shared_ptr<engine::Sprite> _spriteOff;
    engine::Ref<engine::RichText> _label;
    engine::Ref<engine::Image> _image;

    const std::string& LanguageKey() const { return _languageKey; }
    // Stores the code (as given), writes the label and the picture.
    void set_LanguageKey(const std::string& value);
    void UpdateSprite();
    // Bound to the entry's tap.
    void Select();
    // The language's name in that language for a lower-case code; "English" for any other.
    static std::string GetLanguageLabelText(const std::string& language);

    void Start() override;
};
