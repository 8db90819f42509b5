#pragma once
// The key-to-text table of the current language, loaded from two text resources per language:
// "Localization/<code>" (interface texts) and "Localization/sidestory-<code>" (side stories).
// Each line is a key, ';' and the text (further ';' belong to the text); "\n" written as two
// characters is a line break; nothing is trimmed. Kept across scenes; the table follows the
// current language at the next lookup.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/TextAsset.h"
#include "framework/KorvMono.h"

class KorvLocalization : public KorvMono {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static engine::Ref<KorvLocalization> _instance;
    std::unordered_map<std::string, std::string> _localizations;
    std::string _currentLanguage;

    // Found, or made on a new object "Localization" kept across scenes.
    static KorvLocalization* Instance();

    // The key's text in the current language; nothing (and an error line) when absent.
    std::optional<std::string> GetText(const std::string& key);

    void LoadFile();
    void LoadFile(const std::string& code);
    std::vector<std::shared_ptr<engine::TextAsset>> GetLocalizationFilesForLanguage(const std::string& code);
    // A key already in the table keeps its first text; the repeat is logged.
    void AppendToDictionnary(const Entries& table);

    // The lines of one text resource, in order.
    static Entries ReadEntries(std::string_view text);

    void Awake() override;
};
