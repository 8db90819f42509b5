/*
 * Checks the path from a language choice to a translated text. i18n picks the language from the
 * stored setting or the device, KorvLocalization loads that language's two resources into one
 * table, and MyLocalize turns a label's key into its text. Some tests read the game's real
 * content, others write small files of their own. The i18n object and the stored settings outlast
 * a single call, so the order of writing files, storing a language and first asking for the object
 * matters throughout.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SettingsFixture.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyLocalize.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/TextCase.h"

using Entries = KorvLocalization::Entries;

class Localization : public testsupport::SettingsTest {
protected:
    std::string Translate(const std::string& key) { return i18n::GetInstance()->getTranslation(key); }
    // Switches from the test's own files to the real game texts; it has to come before the first
    // translation of a test.
    void UseGameContent() { engine::Resources::SetContentRoot(GameContent()); }
};

// Entries come back in file order as a plain list, so repeated keys are still visible at this
// level. The first semicolon ends the key and later ones belong to the text. Lines with no key or
// no separator are dropped without an error.
TEST_F(Localization, LineFormat) {
    struct Case {
        std::string text;
        Entries expected;
    };
    // The row with the byte-order mark splits its literal because A is a hex digit and would be
    // read as part of the escape before it.
    const Case cases[] = {
        {"A;one\nB;two", {{"A", "one"}, {"B", "two"}}},
        {"A;one\r\nB;two\rC;three\r\n", {{"A", "one"}, {"B", "two"}, {"C", "three"}}},
        {"A;x;y;", {{"A", "x;y;"}}},
        {";lost\nno separator\n\nB;kept", {{"B", "kept"}}},
        {"A;two\\nlines", {{"A", "two\nlines"}}},
        {" A ; spaced ", {{" A ", " spaced "}}},
        {"A;", {{"A", ""}}},
        {"\xEF\xBB\xBF"
         "A;one",
         {{"A", "one"}}},
        {"A;back\\slash", {{"A", "back\\slash"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(KorvLocalization::ReadEntries(c.text), c.expected) << c.text;
}

TEST_F(Localization, EachLanguageReadsItsOwnTwoResources) {
    UseGameContent();
    const std::map<std::string, std::pair<std::string, std::string>> expected{
        {"FR", {"Oui", "Non"}}, {"EN", {"Yes", "No"}},  {"ES", {"Sí", "No"}},   {"IT", {"Sì", "No"}},
        {"DE", {"Ja", "Nein"}}, {"PT", {"Sim", "Não"}}, {"PL", {"Tak", "Nie"}}, {"RU", {"Да", "Нет"}}};
    // A missing key would come back as the key with a star, the same for every language, and the
    // set would then hold fewer than eight titles.
    std::set<std::string> sideTitles;
    for (const auto& [code, words] : expected) {
        i18n::GetInstance()->SetLocalLanguage(code);
        EXPECT_EQ(Translate("OUI"), words.first) << code;
        EXPECT_EQ(Translate("NON"), words.second) << code;
        sideTitles.insert(Translate("SIDESTORY_TITLE_1"));
        // The code is upper case in i18n, but the table and its file names use lower case.
        EXPECT_EQ(KorvLocalization::Instance()->_currentLanguage, ToLowerText(code));
    }
    EXPECT_EQ(sideTitles.size(), 8u) << "the side-story resource of each language is read";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << log.All();
}

// Guards the content itself. Both files of a language go into one set, so a key that appears in
// the interface file and again in the side-story file counts as a repeat.
TEST_F(Localization, EveryLanguageHoldsTheSameKeysOnceEach) {
    UseGameContent();
    std::map<std::string, std::set<std::string>> keys;
    for (const char* code : {"fr", "en", "es", "it", "de", "pt", "pl", "ru"}) {
        for (const std::string& name : {std::string(code), "sidestory-" + std::string(code)}) {
            auto text = engine::Resources::LoadText("Localization/" + name);
            // Stops here if the resource is missing, because the next line reads through the
            // pointer.
            ASSERT_TRUE(text) << name;
            auto entries = KorvLocalization::ReadEntries(text->text);
            EXPECT_FALSE(entries.empty()) << name;
            for (const auto& [key, value] : entries) {
                EXPECT_FALSE(value.empty()) << name << ": " << key;
                EXPECT_TRUE(keys[code].insert(key).second) << name << ": " << key << " twice";
            }
        }
    }
    // The entry for English exists by now, so indexing the map inside its own loop adds nothing to
    // it.
    for (const auto& [code, set] : keys) EXPECT_EQ(set, keys["en"]) << code;
    for (const char* key :
         {"ERROR_CONNEXION_SERVER", "PAS_ASSEZ_ENERGIE", "VERSION_OUT_OF_DATE",
          "VERSION_OUT_OF_DATE_NOT_BLOCK", "QUITTER_JEU", "OK", "CANCEL", "MINIGAME_EXPLI_QUENDAL",
          "LA_SCENE_SECRETE_Q", "NOTIF_ABSENT_QUENDAL_2", "SIDESTORY_TOUNLOCK"})
        EXPECT_TRUE(keys["en"].count(key)) << key;
}

// Some keys are looked up under a name with an added ending: MINIGAME_EXPLI becomes
// MINIGAME_EXPLI_QUENDAL, and LA_SCENE_SECRETE becomes LA_SCENE_SECRETE_Q. The file holds both
// forms with different texts, which shows that the longer one wins. Other keys, such as CHAPTER,
// are used as they are.
TEST_F(Localization, KeyVariantsTokensAndMissingKeys) {
    content.Write("Localization/en.txt",
                  "MINIGAME_EXPLI;plain\nMINIGAME_EXPLI_QUENDAL;ours\nLA_SCENE_SECRETE;plain\nLA_SCENE_"
                  "SECRETE_Q;ours Q\n"
                  "HISTOIRE_LONGUE_EXPLI_1_Q;long Q\nMINIGAME_STEP_WIN_QUENDAL;won\nCHAPTER;Chapter\n");
    EXPECT_EQ(Translate("MINIGAME_EXPLI"), "ours");
    EXPECT_EQ(Translate("MINIGAME_STEP_WIN"), "won");
    EXPECT_EQ(Translate("LA_SCENE_SECRETE"), "ours Q");
    EXPECT_EQ(Translate("HISTOIRE_LONGUE_EXPLI_1"), "long Q");
    EXPECT_EQ(Translate("CHAPTER"), "Chapter");
    // Has to stand before the lookup of NOPE below, which logs an error on purpose.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u);

    EXPECT_EQ(Translate("$firstname"), "$firstname");
    EXPECT_EQ(Translate(""), "");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << "tokens and empty keys are not looked up";

    // A missing key is returned with a star, so the gap shows on screen instead of leaving an
    // empty label.
    EXPECT_EQ(Translate("NOPE"), "NOPE*");
    EXPECT_TRUE(log.Contains("KorvLocalization: Localization key not found in en: NOPE"));
    // The ending is added before the lookup, so the key shown is the one that has to be in the
    // file.
    EXPECT_EQ(Translate("MINIGAME_STEP_LOSE"), "MINIGAME_STEP_LOSE_QUENDAL*");
}

// A is repeated within one file and B across the two files. Both keep the text read first, and
// each repeat is logged once, which makes the count of two.
TEST_F(Localization, RepeatedKeyKeepsItsFirstTextAndIsLogged) {
    content.Write("Localization/en.txt", "A;first\nB;b\nA;second\n");
    content.Write("Localization/sidestory-en.txt", "B;side\nC;c\n");
    EXPECT_EQ(Translate("A"), "first");
    EXPECT_EQ(Translate("B"), "b") << "interface texts come before side-story texts";
    EXPECT_EQ(Translate("C"), "c");
    EXPECT_EQ(log.Count("Localization key defined twice in en"), 2u);
}

// The fallback works on the whole language, not on single keys. French has only its side-story
// file, so A is missing there even though English has it. German has neither file, so the English
// table is loaded in its place.
TEST_F(Localization, MissingResourcesFallBackToEnglishThenKeepTheLastTable) {
    content.Write("Localization/en.txt", "A;english\n");
    content.Write("Localization/sidestory-fr.txt", "S;histoire\n");
    auto t = i18n::GetInstance();
    t->SetLocalLanguage("FR");
    EXPECT_EQ(Translate("S"), "histoire") << "one resource of the language is enough";
    EXPECT_EQ(Translate("A"), "A*");
    t->SetLocalLanguage("DE");
    EXPECT_EQ(Translate("A"), "english");

    auto* table = KorvLocalization::Instance();
    // Points to a folder without texts, so not even the English fallback can be found.
    engine::Resources::SetContentRoot(content.Path() / "empty");
    log.Clear();
    // With nothing to load, the call leaves both the table and its language alone: still the
    // English texts under the name "de".
    table->LoadFile("pl");
    EXPECT_TRUE(log.Contains("Localization file not found: pl"));
    EXPECT_EQ(table->_currentLanguage, "de") << "the language changes only with its table";
    EXPECT_EQ(table->_localizations.at("A"), "english");
}

TEST_F(Localization, FirstLanguageIsTheDevicesWhenItIsOneOfTheEight) {
    struct Case {
        const char* device;
        const char* code;
    };
    for (const Case& c : {Case{"Russian", "RU"}, Case{"Japanese", "EN"}, Case{"Polish", "PL"}}) {
        // Dropping the object and the stored settings makes each round a first start; with either
        // left over, the device's language would not be asked for.
        i18n::Instance.reset();
        MyPlayerPrefs::DeleteAll();
        engine::Device::SetSystemLanguage(c.device);
        log.Clear();
        EXPECT_EQ(i18n::GetInstance()->language(), c.code) << c.device;
        EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), c.code) << "stored at once";
        EXPECT_TRUE(log.Contains(std::string("Default lang ") + c.device));
        EXPECT_TRUE(log.Contains(std::string("Saved lang ") + c.code));
    }
    i18n::Instance.reset();
    // The full name is accepted as well as the code. The device is still set to Polish from the
    // last round, so DE can only come from the stored value.
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "German");
    EXPECT_EQ(i18n::GetInstance()->GetLangue(), "DE") << "a stored choice wins over the device";
}

// The match is exact: lower case or a leading space already makes a text unknown, and anything
// unknown becomes EN. Callers have to pass the codes in upper case.
TEST_F(Localization, LanguageTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"FR", "FR"},      {"French", "FR"},     {"EN", "EN"},      {"English", "EN"}, {"ES", "ES"},
        {"Spanish", "ES"}, {"IT", "IT"},         {"Italian", "IT"}, {"DE", "DE"},      {"German", "DE"},
        {"PT", "PT"},      {"Portuguese", "PT"}, {"PL", "PL"},      {"Polish", "PL"},  {"RU", "RU"},
        {"Russian", "RU"}, {"fr", "EN"},         {"french", "EN"},  {" FR", "EN"},     {"", "EN"},
        {"Japanese", "EN"}};
    for (const auto& [text, code] : cases)
        EXPECT_EQ(i18n::ConvertLanguageStringToLanguageCode(text), code) << text;
}

TEST_F(Localization, ChangingToTheSavedLanguageDoesNothing) {
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneImmediate("Main");
    // A plain object of the scene. Reloading destroys it and turns this reference false, which is
    // how the test notices a reload.
    engine::Ref<engine::GameObject> marker = engine::GameObject::Create("marker");
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "FR");
    auto t = i18n::GetInstance();
    t->ChangeLanguage("FR");
    // Gives a reload that was asked for by mistake the frame it needs to show itself.
    engine::Engine::Step();
    EXPECT_TRUE(marker) << "no reload";

    // A real change stores and uses the language at once, but the reload follows only with the
    // next frames, so the marker is checked after stepping.
    t->ChangeLanguage("IT");
    EXPECT_EQ(t->language(), "IT");
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "IT");
    engine::Engine::StepFrames(2);
    EXPECT_FALSE(marker) << "the active scene reloads";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Main");
}

// The i18n object exists before the configuration is ready, so it has to correct itself later. DE
// is not in the list, so once the configuration has finished, EN is stored and used and the scene
// reloads to show it.
TEST_F(Localization, ServerLanguageListForcesEnglishWhenTheStoredOneIsMissing) {
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneImmediate("Main");
    engine::Ref<engine::GameObject> marker = engine::GameObject::Create("marker");
    // The list is in lower case while the stored codes are in upper case; the check further down
    // that FR stays shows that case is ignored here.
    settings->languages = {"fr", "en"};
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "DE");
    auto t = i18n::GetInstance();
    EXPECT_EQ(t->language(), "DE") << "nothing is checked before the configuration arrives";
    // The holder starts and its request finishes (refused: no server answers the test's host).
    ASSERT_TRUE(StepFramesUntil([] { return ConfigSettings::Instance()->IsInit(); }));
    EXPECT_EQ(t->language(), "EN");
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "EN");
    EXPECT_TRUE(log.Contains("i18n: Language not supported : DE: fallback to EN"));
    engine::Engine::StepFrames(2);
    EXPECT_FALSE(marker);

    settings->languages = {"fr", "en"};
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "FR");
    // Called directly, since the configuration has already arrived and will not trigger the check
    // again.
    t->ValidateLanguageBasedOnConfigSettings();
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "FR") << "a listed language stays";
    // An empty list means no restriction. Read as "nothing is allowed", it would push every player
    // to English.
    settings->languages.clear();
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "RU");
    t->ValidateLanguageBasedOnConfigSettings();
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "RU") << "an empty list allows any";
}

// The reverse order: the configuration is ready before i18n is first asked for. German is not
// listed, so the choice must be corrected before it is stored, or the setting and the language in
// use would differ.
TEST_F(Localization, FirstStartAfterTheConfigurationStoresAndUsesTheSameLanguage) {
    settings->languages = {"fr", "en"};
    ConfigSettings::Instance();
    ASSERT_TRUE(StepFramesUntil([] { return ConfigSettings::Instance()->IsInit(); }));
    engine::Device::SetSystemLanguage("German");
    auto t = i18n::GetInstance();
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "EN");
    EXPECT_EQ(t->language(), "EN") << "the language in use is the one stored";
}

// A label without a key takes its first text as the key and returns the translation. On the next
// run it is given "Play on", its own translated text; without the kept key that would be looked
// up, not be found, and come back with a star.
TEST_F(Localization, LabelTranslatesItsKeyOrItsOwnText) {
    content.Write("Localization/en.txt", "PLAY;Play on\nCITY;Straße é ł ж\n");
    MyLocalize label;
    EXPECT_EQ(label.Localize("PLAY"), "Play on");
    EXPECT_EQ(label.key, "PLAY") << "the label's text becomes its key";
    EXPECT_EQ(label.Localize("Play on"), "Play on") << "later runs keep the first key";

    MyLocalize upper;
    // With a key set beforehand, the text passed in plays no part in the lookup.
    upper.key = "CITY";
    upper.UpperCase = true;
    EXPECT_EQ(upper.Localize("anything"), "STRAßE É Ł Ж");

    MyLocalize empty;
    // No value means "do not touch the label", which differs from an empty text that would be
    // written to it.
    EXPECT_EQ(empty.Localize(""), std::nullopt) << "an empty label is left alone";
}

// Letters change one for one, so the sharp s stays as it is instead of becoming two letters.
TEST_F(Localization, LetterCaseOfTheEightLanguages) {
    EXPECT_EQ(ToUpperText("àéîõüçñ ąćęłńóśźż äöü ß ёжщ abc"), "ÀÉÎÕÜÇÑ ĄĆĘŁŃÓŚŹŻ ÄÖÜ ß ЁЖЩ ABC");
    EXPECT_EQ(ToLowerText("ÀÉÎÕÜÇÑ ĄĆĘŁŃÓŚŹŻ ЁЖЩ ABC"), "àéîõüçñ ąćęłńóśźż ёжщ abc");
    EXPECT_EQ(ToTitleText("quendal"), "Quendal");
    // The first letter of each word goes up and the others go down, accented ones included; both
    // spaces between the words are kept.
    EXPECT_EQ(ToTitleText("éTÉ  À pARIS"), "Été  À Paris");
    // The text ends in C3, the first byte of a two-byte letter whose second byte is missing. Both
    // broken bytes are copied unchanged and the plain letter between them is still raised.
    EXPECT_EQ(ToUpperText("\xFF"
                          "a\xC3"),
              "\xFF"
              "A\xC3")
        << "invalid bytes pass through";
}
