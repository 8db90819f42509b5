// The localization text files: the key-and-text tables and the line reader under them.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/TextAsset.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvLocalization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzzsupport::QuietLog(), true);
    (void)quiet;
    const std::string_view text = fuzzsupport::Text(data, size);
    (void)KorvLocalization::ReadEntries(text);
    const engine::TextAsset asset{"fuzz", std::string(text)};
    (void)ExtensionMethods::TextAssetToList(asset);
    std::string duplicate;
    if (auto table = ExtensionMethods::ToLocalizationDictionary(asset, &duplicate)) {
        for (const auto& [key, value] : *table) {
            // Split at the first ";": the key holds none.
            if (key.empty() || key.find(';') != std::string::npos)
                fuzzsupport::Fail("a table holds a bad key");
            (void)value;
        }
    }
    return 0;
}
