#pragma once
// Story tokens in texts: "$" followed by a token name stands for the token's value. One pass
// over the text: at each "$" the longest name that matches is taken, so "$named" is never cut by
// a token "name", and an inserted value is not searched again. Values are player or server
// text: their "<" is made plain text, so a value never opens a rich-text tag.
#include <string>

#include "player/SavesManager.h"

class StoryTokens {
public:
    // Unknown names stay as written, "$" included.
    static std::string Replace(const std::string& text, const SavesManager::Profile::TokenTable& tokens);
    // "<" followed by a zero-width space: shown as written, never read as a tag.
    static std::string AsPlainText(const std::string& value);
    // With the active save profile's tokens; the text as it is without a profile.
    static std::string ReplaceWithActiveProfile(const std::string& text);
};
