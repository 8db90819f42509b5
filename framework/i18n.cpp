#include "framework/i18n.h"

std::shared_ptr<i18n> i18n::Instance;

std::shared_ptr<i18n> i18n::GetInstance() {
    if (!Instance) Instance = std::make_shared<i18n>();
    return Instance;
}

std::string i18n::getTranslation(const std::string& key) { return key; }
