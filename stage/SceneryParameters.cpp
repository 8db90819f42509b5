#include "stage/SceneryParameters.h"

#include <string_view>

namespace {
// Every occurrence of the word in the text as it stands (what is left after a removal is not
// searched again).
std::string RemoveAll(const std::string& text, std::string_view word) {
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, from)) {
        out.append(text, from, at - from);
        from = at + word.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}
}  // namespace

std::string SceneryParameters::AssetName() const {
    std::string asset = name;
    for (std::string_view word : {"_zoom", "_dezoom", "_closeup", "_medium"}) asset = RemoveAll(asset, word);
    return asset;
}
