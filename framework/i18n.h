#pragma once
// The current interface language and the lookup of interface texts by key.
#include <memory>
#include <string>

class i18n {
public:
    static std::shared_ptr<i18n> Instance;
    static std::shared_ptr<i18n> GetInstance();

    std::string _language = "EN";
    std::string _fallbackLanguage = "EN";

    const std::string& language() const { return _language; }
    const std::string& GetLangue() const { return _language; }
    // The interface text of a key; the key itself until the tables are loaded.
    std::string getTranslation(const std::string& key);
};
