#pragma once
// The translated "sign in with ..." text of a network, shared by the prompt and the buttons.
#include <string>

#include "framework/ExtensionMethods.h"
#include "framework/i18n.h"

inline std::string SignInText(const std::string& network) {
    std::string text = i18n::GetInstance()->getTranslation("SIGN_IN");
    ExtensionMethods::Replace(text, "{NETWORK}", network);
    return text;
}
