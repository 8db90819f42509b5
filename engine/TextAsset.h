#pragma once
// A text file loaded from the content folder by Resources::LoadText.
#include <string>

namespace engine {

struct TextAsset {
    std::string name;  // last component of the path it was loaded by ("fr" for "Localization/fr")
    std::string text;  // the file's bytes, unchanged
};

}  // namespace engine
