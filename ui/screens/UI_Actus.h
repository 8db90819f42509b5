/*
 * Reading and writing go straight to the label's text. While _label is unset, Text gives an empty
 * string and set_Text drops the value.
 */
#pragma once
// The news popup: one rich-text label.
#include <string>

#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class UI_Actus : public KorvUI {
public:
    engine::Ref<engine::RichText> _label;

    std::string Text() const { return _label ? _label->text : std::string(); }
    void set_Text(const std::string& value) {
        if (_label) _label->text = value;
    }
};
