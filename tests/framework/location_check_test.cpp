// The country check without a network: the data-protection list, the support language codes,
// what is known before any lookup, and the lookup's address from the settings.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Device.h"
#include "framework/LocationCheck.h"
#include "framework/MyPlayerPrefs.h"

class Location : public testsupport::GameTest {};

TEST_F(Location, OnlyTheListedUpperCaseCodesAreUnderTheRules) {
    // Walking the list itself keeps this half of the test right when a country is added or
    // removed.
    for (const char* code : LocationCheck::GDPR_COUNTRIES)
        EXPECT_TRUE(LocationCheck::IsCountryInGDPRLaw(code)) << code;
    // Matching is exact, so lower and mixed case both fail. The text "unknown" is what a failed
    // lookup hands over, and it must count as outside the rules.
    for (const char* code : {"fr", "Fr", "unknown", "US", "JP", "", "FRA", "EU"})
        EXPECT_FALSE(LocationCheck::IsCountryInGDPRLaw(code)) << code;
}

TEST_F(Location, SupportLanguageCodeFollowsTheDeviceLanguage) {
    // Codes are not all two letters: Norwegian gives "nor". Finnish and an empty language have no
    // code of their own here and fall back to "en".
    const std::pair<const char*, const char*> cases[] = {{"French", "fr"},  {"Norwegian", "nor"},
                                                         {"Chinese", "zh"}, {"Turkish", "tr"},
                                                         {"Finnish", "en"}, {"", "en"}};
    for (const auto& [language, code] : cases) {
        engine::Device::SetSystemLanguage(language);
        EXPECT_EQ(LocationCheck::GetCountryCodeBasedOnSystemLanguage(), code) << language;
    }
}

TEST_F(Location, KnownCodeComesFromTheRunThenTheStoreElseEN) {
    LocationCheck check;
    EXPECT_EQ(check.LocationCountryCode(), "EN");
    // Writing the key directly stands for the result an earlier run left behind.
    MyPlayerPrefs::SetString("PLAYER_PREFS_LOCATION_IP", std::string("unknown"));
    EXPECT_EQ(check.LocationCountryCode(), "EN") << "a failed lookup is not a known code";
    MyPlayerPrefs::SetString("PLAYER_PREFS_LOCATION_IP", std::string("DE"));
    EXPECT_EQ(check.LocationCountryCode(), "DE");
    bool compliant = false;
    // No frame is stepped after this call, so the check passes only if the callback runs before
    // the call returns.
    check.IsGDPRCompliant([&](bool c) { compliant = c; });
    EXPECT_TRUE(compliant) << "answered at once from the store";
    std::string code;
    check.GetAsyncLocationCountryCode([&](std::string c) { code = std::move(c); });
    EXPECT_EQ(code, "DE");
}

TEST_F(Location, LookupAddressIsTheConfiguredServiceAndItsFixedPath) {
    // One host ends in a slash and the next does not; both must give exactly one slash before
    // "profile".
    settings->publisherConfigHost = "https://config.example/";
    EXPECT_EQ(LocationCheck::MERROW_URL(), "https://config.example/profile/?epoch=1");
    settings->publisherConfigHost = "http://127.0.0.1:5/base";
    EXPECT_EQ(LocationCheck::MERROW_URL(), "http://127.0.0.1:5/base/profile/?epoch=1");
    settings->publisherConfigHost.clear();
    EXPECT_EQ(LocationCheck::MERROW_URL(), "");
    std::string code;
    LocationCheck().GetLocationFromIP([&](std::string c) { code = std::move(c); });
    EXPECT_EQ(code, "unknown") << "no service, no request";
}
