/*
 * Answers text lookups from one in-memory table and reloads that table when the language has
 * changed since the last lookup. GetText first calls LoadFile, which compares the current language
 * with the one the table was built for. On a change the text resources are split into entries by
 * ReadEntries and merged by AppendToDictionnary. _currentLanguage and _localizations must
 * therefore change together.
 */
#include "framework/KorvLocalization.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"

engine::Ref<KorvLocalization> KorvLocalization::_instance;

KorvLocalization* KorvLocalization::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create("Localization");
    engine::GameObject::DontDestroyOnLoad(go);
    auto* component = go->AddComponent<KorvLocalization>();
    _instance = component;
    return component;
}

void KorvLocalization::Awake() {
    KorvMono::Awake();
    if (!_instance) _instance = this;
}

std::optional<std::string> KorvLocalization::GetText(const std::string& key) {
    LoadFile();
    auto it = _localizations.find(key);
    if (it != _localizations.end()) return it->second;
    if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(ConsoleLog::LogFormat(
            ConsoleLog::TypeName(*this), "Localization key not found in " + _currentLanguage, key));
    return std::nullopt;
}

void KorvLocalization::LoadFile() {
    // Lower case is needed to match the resource names: "FR" loads "Localization/fr".
    LoadFile(ToLowerText(i18n::GetInstance()->language()));
}

// The language changes only together with the table, so a language without any resource
// leaves the previous language and its texts in place.
void KorvLocalization::LoadFile(const std::string& code) {
    // An empty table never counts as loaded, so the next lookup tries again.
    if (_currentLanguage == code && !_localizations.empty()) return;
    auto files = GetLocalizationFilesForLanguage(code);
    // English steps in only when both resources are absent; one of the two is enough to stay with
    // the requested language. _currentLanguage still takes the requested code, so the fallback is
    // not reloaded at each lookup.
    if (files.empty()) files = GetLocalizationFilesForLanguage("en");
    if (files.empty()) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Localization file not found", code));
        return;
    }
    // Set before the merge because the duplicate-key message names this language.
    _currentLanguage = code;
    _localizations.clear();
    for (const auto& file : files) AppendToDictionnary(ReadEntries(file->text));
}

std::vector<std::shared_ptr<engine::TextAsset>> KorvLocalization::GetLocalizationFilesForLanguage(
    const std::string& code) {
    std::vector<std::shared_ptr<engine::TextAsset>> files;
    // The order matters: interface texts are merged first and win over a side-story text with the
    // same key.
    for (const std::string& path : {"Localization/" + code, "Localization/sidestory-" + code})
        if (auto asset = engine::Resources::LoadText(path)) files.push_back(std::move(asset));
    return files;
}

void KorvLocalization::AppendToDictionnary(const Entries& table) {
    for (const auto& [key, text] : table) {
        if (_localizations.emplace(key, text).second) continue;
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(
                ConsoleLog::TypeName(*this), "Localization key defined twice in " + _currentLanguage, key));
    }
}

KorvLocalization::Entries KorvLocalization::ReadEntries(std::string_view text) {
    Entries entries;
    for (const std::string& line : ExtensionMethods::TextAssetToList(text)) {
        size_t semicolon = line.find(';');
        // Lines without ';' or with an empty key are skipped. "ok;Yes;No" gives key "ok" and text
        // "Yes;No", while "ok;" gives an empty text that still counts as found.
        if (semicolon == std::string::npos || semicolon == 0) continue;
        entries.emplace_back(line.substr(0, semicolon), line.substr(semicolon + 1));
    }
    return entries;
}
