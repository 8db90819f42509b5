/*
 * Swaps "$" tokens in story text for values from a token table, scanning left to right and
 * building a new string. The active-profile variant fetches its table from the save manager, and
 * each inserted value goes through the plain-text step first.
 */
#include "story/StoryTokens.h"

namespace {
constexpr const char* ZeroWidthSpace = "\xE2\x80\x8B";
}

std::string StoryTokens::AsPlainText(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        out += c;
        if (c == '<') out += ZeroWidthSpace;
    }
    return out;
}

std::string StoryTokens::Replace(const std::string& text, const SavesManager::Profile::TokenTable& tokens) {
    if (text.empty() || tokens.Empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '$') {
            const std::string* value = nullptr;
            size_t nameLength = 0;
            // Only a strictly longer match replaces the one found, so table order does not matter:
            // with "name" = "Al" and "named" = "Bo", "$named" gives "Bo", not "Ald".
            for (const auto& [name, tokenValue] : tokens) {
                if (name.empty() || name.size() <= nameLength) continue;
                // For a "$" that ends the text, i + 1 equals the size; compare accepts that
                // position as an empty tail, no name matches and the "$" is copied.
                if (text.compare(i + 1, name.size(), name) == 0) {
                    value = &tokenValue;
                    nameLength = name.size();
                }
            }
            if (value) {
                out += AsPlainText(*value);
                i += 1 + nameLength;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string StoryTokens::ReplaceWithActiveProfile(const std::string& text) {
    if (text.empty()) return text;
    auto profile = SavesManager::Instance()->GetCurrentActiveProfile();
    if (!profile) return text;
    return Replace(text, profile->GetTokens());
}
