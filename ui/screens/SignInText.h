#pragma once
// The translated "sign in with ..." text of a network, shared by the prompt and the buttons.
#include <string>

#include "framework/i18n.h"

inline std::string SignInText(const std::string& network) {
    std::string text = i18n::GetInstance()->getTranslation("SIGN_IN");
    const std::string token = "{NETWORK}";
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + network.size()))
        text.replace(at, token.size(), network);
    return text;
}
