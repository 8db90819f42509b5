/*
 * Feeds server replies as JSON into a settings asset and checks what each key does when present,
 * malformed or absent. Some fields fall back to a default when their key gives no usable value,
 * others keep what they held, and the tests start from non-default values to tell the two apart.
 * Later tests cover the component that holds the settings and requests the configuration, the
 * switch between test and production, which wipes stored preferences, and the settings file
 * packaged with the game.
 */
#include <gtest/gtest.h>

#include <locale>

#include "SettingsFixture.h"
#include "engine/Json.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

using engine::Json;

namespace {
// The parse result is dereferenced without a check, so the text passed in must be valid JSON.
Json Reply(std::string_view text) {
    return *engine::ParseJson(text);
}

// A device whose numbers read "1.234,5".
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The single byte 3 groups digits in threes from the right, repeating, so 1234 is written
    // 1.234.
    std::string do_grouping() const override { return "\3"; }
};

// Replaces the global locale for as long as the object lives. The destructor puts the old one back
// however the test is left, so later tests read numbers as before.
class DeviceNumberFormat {
public:
    // std::locale::global returns the locale it replaces, so one call both installs the new one
    // and saves the old. The new locale takes ownership of the facet, which is why callers pass a
    // bare new and never delete it.
    explicit DeviceNumberFormat(std::numpunct<char>* punct)
        : _previous(std::locale::global(std::locale(std::locale::classic(), punct))) {}
    ~DeviceNumberFormat() { std::locale::global(_previous); }

private:
    std::locale _previous;
};
}  // namespace

class ServerConfiguration : public testsupport::SettingsTest {};

TEST_F(ServerConfiguration, OnlyNoFxTrueSwitchesEffectsOffAndEveryRestatedKeyFallsBack) {
    // Each field gets a value unlike its default, so that a fallback cannot be mistaken for a
    // field left alone.
    auto& s = *settings;
    s.host = "https://a.example/";
    s.languages = {"fr", "en"};
    s.useMinigame = s.iapPromo = true;
    s.iapPromoFactor = 3;
    s.maintenanceStartTimeStamp = s.maintenanceEndTimeStamp = 7;
    s.hdkt = "mail";
    s.useLooks = false;

    // The reply holds one key. The text is trimmed and compared without regard to case, so it
    // counts as true and, the key being inverted, turns effects off. The missing minigame,
    // promotion, maintenance and hdkt keys send their fields back to defaults, while host,
    // appName, languages and the looks switch stay.
    s.SetValues(Reply(R"({"noFX": " TrUe\t"})"));
    EXPECT_FALSE(s.useFX);
    EXPECT_FALSE(s.useMinigame);
    EXPECT_FALSE(s.iapPromo);
    EXPECT_EQ(s.iapPromoFactor, 2.0f);
    EXPECT_EQ(s.maintenanceStartTimeStamp, -1);
    EXPECT_EQ(s.maintenanceEndTimeStamp, -1);
    EXPECT_EQ(s.hdkt, "hdkt");
    EXPECT_EQ(s.host, "https://a.example/");
    EXPECT_EQ(s.appName, "Quendal");
    EXPECT_EQ(s.languages, (std::vector<std::string>{"fr", "en"}));
    EXPECT_FALSE(s.useLooks) << "absent switches keep their value";
    EXPECT_TRUE(s.useHighlightCharacters);
    EXPECT_TRUE(s.varnokHDKTEnabled);

    // Effects are switched on first, so the check shows that a noFX which is not a boolean leaves
    // them on.
    s.useFX = true;
    s.SetValues(Reply(R"({"noFX": 1})"));
    EXPECT_TRUE(s.useFX) << "1 is not a boolean";
}

TEST_F(ServerConfiguration, BooleanTexts) {
    struct Case {
        const char* value;  // JSON value of "noLooks" and "minigame"
        bool isBoolean;
        bool truth;
    };
    // Only the words true and false count, as JSON booleans or as text in any letter case with
    // white space around them. Digits, other words, inner spaces, null and arrays are not
    // booleans.
    const Case cases[] = {
        {R"("true")", true, true},       {R"("FALSE")", true, false},  {R"(" tRuE ")", true, true},
        {R"("\nfalse\r")", true, false}, {"true", true, true},         {"false", true, false},
        {R"("1")", false, false},        {R"("0")", false, false},     {"1", false, false},
        {R"("yes")", false, false},      {R"("tru e")", false, false}, {R"("")", false, false},
        {"null", false, false},          {R"(["true"])", false, false}};
    for (const auto& c : cases) {
        ConfigSettingsAsset s;
        s.useLooks = true;
        s.useMinigame = true;
        // One value goes to both keys because they treat a non-boolean differently: with "yes",
        // useLooks keeps its true while useMinigame drops from true to false.
        s.SetValues(Reply(std::string(R"({"noLooks": )") + c.value + R"(, "minigame": )" + c.value + "}"));
        EXPECT_EQ(s.useLooks, c.isBoolean ? !c.truth : true) << c.value;
        EXPECT_EQ(s.useMinigame, c.isBoolean && c.truth) << c.value;
    }
}

TEST_F(ServerConfiguration, InvertedSwitchesAndPlainTexts) {
    ConfigSettingsAsset s;
    // noHDKT, legacyChars and noLooks are inverted on reading, so "true" clears the first two
    // fields and "false" sets useLooks. iapPromo is taken as it stands.
    s.SetValues(Reply(R"({"noHDKT": "true", "legacyChars": "true", "noLooks": "false", "iapPromo": "True",
                          "appName": "Other", "appDisplayName": "Other Game", "hdkt": "https://help.example/"})"));
    EXPECT_FALSE(s.varnokHDKTEnabled);
    EXPECT_FALSE(s.useHighlightCharacters);
    EXPECT_TRUE(s.useLooks);
    EXPECT_TRUE(s.iapPromo);
    EXPECT_EQ(s.appName, "Other");
    EXPECT_EQ(s.appDisplayName, "Other Game");
    EXPECT_EQ(s.hdkt, "https://help.example/");
    s.SetValues(Reply(R"({"appName": 12, "hdkt": false})"));
    EXPECT_EQ(s.appName, "12") << "numbers and booleans are read as their text";
    EXPECT_EQ(s.hdkt, "false");
}

TEST_F(ServerConfiguration, WholeNumbersForMaintenanceTimes) {
    struct Case {
        const char* value;
        int64_t expected;
    };
    // A whole number is accepted raw or quoted, with one optional sign. The largest int64 still
    // fits and one more gives -1 rather than wrapping. Unlike the boolean texts nothing is
    // trimmed, so " 12" is refused, and so are fractions, even 12.0, and exponents.
    const Case cases[] = {{"1700000000", 1700000000},
                          {R"("1700000000")", 1700000000},
                          {R"("-5")", -5},
                          {R"("+5")", 5},
                          {R"("9223372036854775807")", INT64_MAX},
                          {R"("9223372036854775808")", -1},
                          {R"("12.5")", -1},
                          {"12.0", -1},
                          {R"(" 12")", -1},
                          {R"("1e3")", -1},
                          {R"("+-5")", -1},
                          {R"("-")", -1},
                          {R"("")", -1},
                          {"true", -1}};
    for (const auto& c : cases) {
        ConfigSettingsAsset s;
        s.SetValues(Reply(std::string(R"({"maintenanceStart": )") + c.value + R"(, "maintenanceEnd": )" +
                          c.value + "}"));
        EXPECT_EQ(s.maintenanceStartTimeStamp, c.expected) << c.value;
        EXPECT_EQ(s.maintenanceEndTimeStamp, c.expected) << c.value;
    }
}

TEST_F(ServerConfiguration, PromotionFactorIsReadInTheDevicesNumberFormat) {
    struct Case {
        const char* value;
        float pointDevice;  // "1,234.5"
        float commaDevice;  // "1.234,5"
    };
    // The device's grouping character is skipped and its decimal character splits the number.
    // "1.5" is thus 1.5 on a point device, but 15 on a comma device, where the point only groups.
    // "1,000.25" cannot be read on a comma device because a grouping point follows the decimal
    // comma, so the default 2 applies. Unreadable, empty or too large texts also give 2, and a raw
    // JSON 1.5 follows the same rule as the quoted one.
    const Case cases[] = {{R"("1.5")", 1.5f, 15.0f},
                          {R"("1,5")", 15.0f, 1.5f},
                          {"1.5", 1.5f, 15.0f},
                          {"3", 3.0f, 3.0f},
                          {R"("1,000.25")", 1000.25f, 2.0f},
                          {R"("1.000,25")", 2.0f, 1000.25f},
                          {R"("-2.5e1")", -25.0f, -250.0f},
                          {R"(".5")", 0.5f, 2.0f},
                          {R"("2e")", 2.0f, 2.0f},
                          {R"("abc")", 2.0f, 2.0f},
                          {R"("")", 2.0f, 2.0f},
                          {R"("1e99")", 2.0f, 2.0f}};
    for (const auto& c : cases) {
        ConfigSettingsAsset s;
        // Starting at 9 shows that the 2 expected for unreadable texts is written by the call and
        // is not a leftover.
        s.iapPromoFactor = 9;
        s.SetValues(Reply(std::string(R"({"iapPromoFactor": )") + c.value + "}"));
        EXPECT_FLOAT_EQ(s.iapPromoFactor, c.pointDevice) << c.value;
    }
    // The same table runs again under the other locale, so the format must be looked up when a
    // reply is read, not remembered from an earlier one.
    DeviceNumberFormat comma(new CommaDecimal);
    for (const auto& c : cases) {
        ConfigSettingsAsset s;
        s.SetValues(Reply(std::string(R"({"iapPromoFactor": )") + c.value + "}"));
        EXPECT_FLOAT_EQ(s.iapPromoFactor, c.commaDevice) << c.value << " on a comma device";
    }
}

TEST_F(ServerConfiguration, LangIsSplitAtEveryCommaWithoutTrimming) {
    struct Case {
        const char* value;
        std::vector<std::string> expected;
    };
    // Empty pieces are kept: "fr,,en," has three commas and so gives four entries, the second and
    // last empty. An empty text gives one empty entry, not an empty list.
    const Case cases[] = {{"fr,en,de", {"fr", "en", "de"}},
                          {"fr, en", {"fr", " en"}},
                          {"fr,,en,", {"fr", "", "en", ""}},
                          {"ru", {"ru"}},
                          {"", {""}}};
    for (const auto& c : cases) {
        ConfigSettingsAsset s;
        s.languages = {"it"};
        s.SetValues(Json{{"lang", c.value}});
        EXPECT_EQ(s.languages, c.expected) << c.value;
    }
    ConfigSettingsAsset s;
    s.languages = {"it"};
    // With no lang key the earlier list stays, in contrast to the empty text above, which replaces
    // it.
    s.SetValues(Json::object());
    EXPECT_EQ(s.languages, std::vector<std::string>{"it"});
}

TEST_F(ServerConfiguration, HostIsTakenOnlyAsASecureEnoughBaseAddress) {
    struct Case {
        const char* current;
        const char* offered;
        bool taken;
    };
    const Case cases[] = {{"https://a.example/", "https://b.example/api/", true},
                          {"http://127.0.0.1:8765/", "http://127.0.0.1:9000/", true},
                          {"http://127.0.0.1:8765/", "https://b.example/", true},
                          {"https://a.example/", "HTTPS://b.example/", true},
                          {"https://a.example/", "http://b.example/", false},
                          {"HTTPS://a.example/", "http://b.example/", false},
                          {"https://a.example/", "https://b.example", false},
                          {"https://a.example/", "b.example/", false},
                          {"https://a.example/", "ftp://b.example/", false},
                          {"https://a.example/", "https:///", false},
                          {"https://a.example/", "https://b.example/?x=/", false},
                          {"https://a.example/", "https://b .example/", false},
                          {"https://a.example/", "", false},
                          {"https://a.example/", "javascript:alert(1)//", false}};
    for (const auto& c : cases) {
        ConfigSettingsAsset s;
        s.host = c.current;
        // Clearing the log for each case makes the count below belong to this offer alone: one
        // warning if refused, none if taken.
        log.Clear();
        s.SetValues(Json{{"host", c.offered}});
        EXPECT_EQ(s.host, c.taken ? c.offered : c.current) << c.offered;
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), c.taken ? 0u : 1u) << c.offered;
    }
}

TEST_F(ServerConfiguration, RequestFinishingRaisesTheEventAndASecondHolderDestroysItself) {
    int raised = 0;
    ConfigSettings::OnInitEvent += [&raised] { ++raised; };
    ConfigSettings* holder = ConfigSettings::Instance();
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->IsInit());
    ASSERT_TRUE(StepFramesUntil([&] { return holder->IsInit(); })) << "a failed request still finishes";
    EXPECT_EQ(raised, 1);
    holder->Init();
    ASSERT_TRUE(StepFramesUntil([&] { return raised == 2; })) << "every finished request raises it";

    // A Ref turns false once its object is destroyed, which the check after the step relies on; a
    // plain pointer would be left dangling.
    engine::Ref<engine::GameObject> copy = engine::GameObject::Create("ConfigSettings");
    copy->AddComponent<ConfigSettings>()->_settings = std::make_shared<ConfigSettingsAsset>();
    engine::Engine::Step();
    EXPECT_FALSE(copy);
    EXPECT_EQ(ConfigSettings::Instance(), holder);
    EXPECT_EQ(raised, 2) << "the copy sends no request";
}

TEST_F(ServerConfiguration, EnvironmentSwitchStartsTheDeviceOverInTheHomeScene) {
    engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
    // Starting in another scene makes the later check for the home scene prove a real move.
    engine::SceneManager::LoadSceneImmediate("Main");
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 9);
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "FR");
    std::string host = settings->host;
    // The switch is allowed by this flag and not by testBuild, so it has to be set before either
    // switch is called.
    settings->testBuildAsLoaded = true;

    EXPECT_TRUE(settings->SwitchToTest());
    EXPECT_TRUE(settings->testBuild);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::GDPR_TRACKING)) << "consent is asked again";
    // The second argument is the value returned when the key is missing, so 1 shows that the
    // stored 9 is gone.
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 1), 1);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_LANGUAGE));
    EXPECT_EQ(settings->host, host);
    // The active scene is looked at only after a step, which gives the scene change a frame to
    // take effect.
    engine::Engine::Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Accueil_GDPR");

    // Consent is stored again so that the switch back has something to wipe. It is still permitted
    // because testBuildAsLoaded has not changed, although testBuild has.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);
    EXPECT_TRUE(settings->SwitchToPROD());
    EXPECT_FALSE(settings->testBuild);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::GDPR_TRACKING));
}

// Only the flag as loaded opens the switch: a production package, or one switched to test since,
// keeps every stored preference.
TEST_F(ServerConfiguration, EnvironmentSwitchIsRefusedUnlessLoadedAsTestBuild) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 9);
    settings->testBuild = true;  // as switched since, not as loaded
    EXPECT_FALSE(settings->SwitchToPROD());
    EXPECT_FALSE(settings->SwitchToTest());
    EXPECT_TRUE(settings->testBuild);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 1), 9);

    // The run-wide flag outranks the file, which says false here, and it also counts as the loaded
    // state, so such a run may switch environments.
    ConfigSettingsAsset::RunAsTestBuild = true;
    auto loaded = ConfigSettingsAsset::FromJson(nlohmann::ordered_json{{"testBuild", false}});
    EXPECT_TRUE(loaded->testBuild) << "the command line's test build";
    EXPECT_TRUE(loaded->testBuildAsLoaded);
}

TEST_F(ServerConfiguration, PackagedSettingsCarryTheSigningConstantAndEveryLanguage) {
    // The fixture points the content root at its own temporary folder, so the packaged file can be
    // loaded only after this change.
    engine::Resources::SetContentRoot(GameContent());
    auto text = engine::Resources::LoadText("ConfigSettings");
    ASSERT_TRUE(text);
    auto packaged = ConfigSettingsAsset::FromJson(*engine::ParseJson(text->text));
    // Only the length is compared, so the constant can be replaced without touching this test as
    // long as it keeps 30 characters.
    EXPECT_EQ(packaged->cryptoKey.size(), 30u);
    EXPECT_EQ(packaged->languages,
              (std::vector<std::string>{"fr", "en", "es", "it", "de", "pt", "pl", "ru"}));
    EXPECT_EQ(packaged->bundleID, "com.brisel.quendal");
    // The bundle identifier is appended directly to this address when the store page is opened, so
    // it has to end with the open "id=" parameter.
    EXPECT_EQ(packaged->storePageUrl.substr(packaged->storePageUrl.size() - 3), "id=");
}
