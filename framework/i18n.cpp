/*
 * Holds the interface language in one shared object and answers text lookups through
 * KorvLocalization. GetInstance builds the object, checks the stored language against the
 * configuration (at once, or when the configuration reports it is ready) and then adopts what is
 * stored. The preference is the source of truth: `_language` is a copy that ChangeLanguage updates
 * together with it, while SetLocalLanguage touches the copy alone.
 */
#include "framework/i18n.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvLocalization.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/TextCase.h"
#include "story/UI_TransitionPanel.h"

std::shared_ptr<i18n> i18n::Instance;

namespace {
// Each language is accepted by code or by English name.
constexpr std::array<std::pair<const char*, const char*>, 8> kLanguages{{
    {"FR", "French"},
    {"EN", "English"},
    {"ES", "Spanish"},
    {"IT", "Italian"},
    {"DE", "German"},
    {"PT", "Portuguese"},
    {"PL", "Polish"},
    {"RU", "Russian"},
}};

// Keys whose texts this game words its own way.
constexpr std::array<const char*, 3> kQuendalVariants{"MINIGAME_EXPLI", "MINIGAME_STEP_WIN",
                                                      "MINIGAME_STEP_LOSE"};
constexpr std::array<const char*, 6> kQVariants{"LA_SCENE_SECRETE",
                                                "HISTOIRE_LONGUE_PAS_ASSEZ_INFLUENCE",
                                                "HISTOIRE_LONGUE_GO_HISTOIRE_SECRETE",
                                                "HISTOIRE_LONGUE_CONFIRM_NORMALE_EXPLI",
                                                "HISTOIRE_LONGUE_ASSEZ_INFLUENCE",
                                                "HISTOIRE_LONGUE_EXPLI_1"};

template <size_t N>
bool Contains(const std::array<const char*, N>& list, const std::string& key) {
    return std::any_of(list.begin(), list.end(), [&key](const char* k) { return key == k; });
}
}  // namespace

std::shared_ptr<i18n> i18n::GetInstance() {
    if (Instance) return Instance;
    // Assigned before the validation below, so a GetInstance call made during it gets this same
    // object instead of building a second one.
    Instance = std::make_shared<i18n>();
    auto self = Instance;
    ConfigSettings* holder = ConfigSettings::Instance();
    if (holder && holder->IsInit())
        self->ValidateLanguageBasedOnConfigSettings();
    else
        ConfigSettings::OnInitEvent +=
            engine::Delegate<void()>::Bind(self, &i18n::ValidateLanguageBasedOnConfigSettings);
    std::string saved = self->GetSavedLanguage();
    engine::Debug::Log("Default lang " + GetDeviceLanguage());
    engine::Debug::Log("Saved lang " + saved);
    // Read after the validation, so a fallback to English made there is already included.
    self->_language = ConvertLanguageStringToLanguageCode(saved);
    return self;
}

std::string i18n::getTranslation(const std::string& key) {
    if (key.empty()) return {};
    // The suffix goes on the lookup key only: "MINIGAME_EXPLI" is looked up as
    // "MINIGAME_EXPLI_QUENDAL", and if that is missing the result is "MINIGAME_EXPLI_QUENDAL*".
    std::string lookup = key;
    if (Contains(kQuendalVariants, key))
        lookup += "_QUENDAL";
    else if (Contains(kQVariants, key))
        lookup += "_Q";
    if (lookup.front() == '$') return key;
    KorvLocalization* table = KorvLocalization::Instance();
    auto text = table ? table->GetText(lookup) : std::nullopt;
    // A missing table gives the same starred key as a missing text, so the gap is visible on
    // screen.
    return text ? *text : lookup + "*";
}

void i18n::ChangeLanguage(const std::string& code) {
    // Compared with the stored choice, not with `_language`; when equal, nothing is stored, faded
    // or reloaded. This also ends the fallback when English is already stored.
    if (GetSavedLanguage() == code) return;
    // The reload happens behind the panel: it fades in now and out in the reloaded scene.
    if (UI_TransitionPanel* panel = UI_TransitionPanel::Instance())
        panel->FadeInAndOut(LanguageFadeSeconds, UI_TransitionPanel::Callback());
    // Stored and applied before the reload is requested, so labels of the reloaded scene find the
    // new language.
    SaveLanguageToPlayerPrefs(code);
    _language = ConvertLanguageStringToLanguageCode(code);
    if (auto* active = engine::SceneManager::GetActiveScene())
        engine::SceneManager::LoadSceneAsync(active->name());
}

void i18n::SetLocalLanguage(const std::string& text) {
    _language = ConvertLanguageStringToLanguageCode(text);
}

std::string i18n::GetSavedLanguage() {
    std::string stored = MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "");
    if (!stored.empty()) return ConvertLanguageStringToLanguageCode(stored);
    // Must be stored before validating: the validation calls this method again, and only a
    // non-empty preference stops the recursion.
    SaveLanguageToPlayerPrefs(ConvertLanguageStringToLanguageCode(GetDeviceLanguage()));
    ValidateLanguageBasedOnConfigSettings();
    // The validation may have fallen back to English: answer what is stored now.
    return ConvertLanguageStringToLanguageCode(
        MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE, ""));
}

void i18n::SaveLanguageToPlayerPrefs(const std::string& code) {
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, code);
}

std::string i18n::GetDeviceLanguage() {
    return engine::Device::SystemLanguage();
}

std::string i18n::ConvertLanguageStringToLanguageCode(const std::string& text) {
    // The match is exact, including case: "fr" matches neither column and gives "EN".
    for (const auto& [code, name] : kLanguages)
        if (text == code || text == name) return code;
    return "EN";
}

void i18n::ValidateLanguageBasedOnConfigSettings() {
    ConfigSettings* holder = ConfigSettings::Instance();
    // Without a loaded configuration there is no list to check against, and the stored language
    // stands.
    if (!holder || !holder->IsInit() || !holder->_settings) return;
    const auto& allowed = holder->_settings->Languages();
    // An empty list places no restriction.
    if (allowed.empty()) return;
    std::string saved = GetSavedLanguage();
    // The configuration's codes are compared in lower case, so "FR" is searched as "fr".
    if (std::find(allowed.begin(), allowed.end(), ToLowerText(saved)) != allowed.end()) return;
    if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(
            ConsoleLog::LogFormat("i18n", "Language not supported : " + saved, "fallback to EN"));
    ChangeLanguage("EN");
}

void i18n::ResetForTests() {
    // The next GetInstance builds a new object and reads the preferences again.
    Instance.reset();
}

namespace {
const engine::RunReset runReset("i18n", engine::ResetStage::Game, &i18n::ResetForTests);
}  // namespace
