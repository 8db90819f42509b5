#pragma once
// Pressing a button of the built screens by what its label reads, as a player picks it.
#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/RichText.h"

namespace testsupport {

// Presses the active button whose label reads `caption`; a switch's caption is read without its
// "[x] " or "[ ] " mark when `mark` is false. Fails the test when no active button reads so.
inline void PressButton(const std::string& caption, bool mark = true) {
    for (auto* button : engine::GameObject::FindObjectsOfType<engine::Button>()) {
        if (!button->gameObject()->activeInHierarchy()) continue;
        auto* label = button->gameObject()->GetComponentInChildren<engine::RichText>();
        if (!label) continue;
        std::string text = label->text;
        if (!mark && (text.starts_with("[x] ") || text.starts_with("[ ] ")))
            text = text.substr(4);
        else if (!mark)
            continue;
        if (text == caption) {
            ASSERT_TRUE(button->Press()) << caption;
            return;
        }
    }
    FAIL() << "no active button " << caption;
}

}  // namespace testsupport
