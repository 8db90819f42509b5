#pragma once
// The current interface language and the lookup of interface texts by key. The language is
// the stored choice, else the device language, and must be one the server configuration
// offers. Codes are upper case here ("FR", "EN", ...), lower case in resource names.
#include <memory>
#include <string>

class i18n {
public:
    static std::shared_ptr<i18n> Instance;
    // Tests: back to a fresh process's state.
    static void ResetForTests();
    static std::shared_ptr<i18n> GetInstance();

    std::string _language = "EN";
    std::string _fallbackLanguage = "EN";

    const std::string& language() const { return _language; }
    const std::string& GetLangue() const { return _language; }

    // The interface text of a key with this game's key variants applied; a story token ("$...")
    // comes back unchanged, a missing key as the key followed by "*", an empty key as "".
    std::string getTranslation(const std::string& key);
    // The current language's text of `key` (the shared translator, made on first use).
    static std::string Translate(const std::string& key) { return GetInstance()->getTranslation(key); }

    // Seconds the transition panel stays faded in around a change of language.
    static constexpr float LanguageFadeSeconds = 1;

    // Stores the player's choice and reloads the active scene so every label translates again.
    void ChangeLanguage(const std::string& code);
    // Sets the current code from a text, without storing or reloading.
    void SetLocalLanguage(const std::string& text);

    std::string GetSavedLanguage();
    static void SaveLanguageToPlayerPrefs(const std::string& code);
    static std::string GetDeviceLanguage();
    // "FR" or "French" give "FR", and so on for the eight languages; anything else gives "EN".
    static std::string ConvertLanguageStringToLanguageCode(const std::string& text);
    void ValidateLanguageBasedOnConfigSettings();
};
