/*
 * Checks the stored preferences through MyPlayerPrefs, using the key texts that KorvPlayerPrefs
 * names. Values live in memory and reach the disk on a save, except for certain keys that are
 * written as soon as they change. The tests tell the two apart by reloading the engine's store,
 * which drops whatever was not written and reads the rest back. Those that do so first point the
 * store at a temporary folder. The remaining tests cover deletion, the separation of integers from
 * texts, and the key texts themselves.
 */
#include <gtest/gtest.h>

#include <set>

#include "SettingsFixture.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

using K = KorvPlayerPrefs;

class StoredPreferences : public testsupport::SettingsTest {};

TEST_F(StoredPreferences, StoringNothingDeletesTheKey) {
    MyPlayerPrefs::SetString(K::PLAYER_IP_LOCATION, "FR");
    ASSERT_TRUE(MyPlayerPrefs::HasKey(K::PLAYER_IP_LOCATION));
    // Storing no value removes the key, so a later read gives the reader's default instead of an
    // empty text.
    MyPlayerPrefs::SetString(K::PLAYER_IP_LOCATION, std::nullopt);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(K::PLAYER_IP_LOCATION));
    EXPECT_EQ(MyPlayerPrefs::GetString(K::PLAYER_IP_LOCATION, "d"), "d");
    MyPlayerPrefs::SetString(K::PLAYER_IP_LOCATION, "FR");
    // A null pointer must be taken as no value, just like nullopt; building a std::string from it
    // would be undefined behaviour.
    MyPlayerPrefs::SetString(K::PLAYER_IP_LOCATION, nullptr);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(K::PLAYER_IP_LOCATION));
    MyPlayerPrefs::SetString(K::PLAYER_IP_LOCATION, "");
    EXPECT_TRUE(MyPlayerPrefs::HasKey(K::PLAYER_IP_LOCATION)) << "an empty text is a value";
    // Deleting a key that was never stored must simply do nothing.
    MyPlayerPrefs::DeleteKey("never stored");
}

TEST_F(StoredPreferences, EachKeyIsReadAsItsKindWithItsReadersDefault) {
    struct Case {
        const char* key;
        bool integer;
        int intDefault;
        const char* textDefault;
    };
    // Each row fills only the default for its own kind; the other column is a placeholder that the
    // loop does not read for that row.
    const Case cases[] = {{K::PLAYER_LAUNCH_COUNT, true, 1, nullptr}, {K::PLAYER_INFO_SET, true, 0, nullptr},
                          {K::GDPR_TRACKING, true, 1, nullptr},       {K::APP_PERFORMANCE, true, -1, nullptr},
                          {K::SHOP_TOTAL_VISITS, true, 1, nullptr},   {K::AUTOBOT_SPEED, true, 2, nullptr},
                          {K::PLAYER_LANGUAGE, false, 0, ""},         {K::SHOP_RATER, false, 0, "-1"},
                          {K::PLAYER_CURRENT_ID, false, 0, ""},       {K::EVENT_UNSET, false, 0, ""}};
    for (const auto& c : cases) {
        if (c.integer) {
            EXPECT_EQ(MyPlayerPrefs::GetInt(c.key, c.intDefault), c.intDefault) << c.key;
            MyPlayerPrefs::SetInt(c.key, 42);
            EXPECT_EQ(MyPlayerPrefs::GetInt(c.key, c.intDefault), 42) << c.key;
            // A stored integer is not turned into text: the reader gets its default, as if the key
            // were missing.
            EXPECT_EQ(MyPlayerPrefs::GetString(c.key, "none"), "none") << c.key << " is no text";
        } else {
            EXPECT_EQ(MyPlayerPrefs::GetString(c.key, c.textDefault), c.textDefault) << c.key;
            MyPlayerPrefs::SetString(c.key, "42");
            EXPECT_EQ(MyPlayerPrefs::GetString(c.key, c.textDefault), "42") << c.key;
            // The text "42" is not parsed either, so reading a key as the wrong kind quietly gives
            // the default rather than an error.
            EXPECT_EQ(MyPlayerPrefs::GetInt(c.key, -7), -7) << c.key << " is no integer";
        }
    }
    // A per-save key is the save id followed by the key text.
    MyPlayerPrefs::SetString(std::string("abc123") + K::PLAYER_FIRSTNAME, "Mira");
    // The id and the key text are joined with nothing between them, so "abc123" and "firstname"
    // make "abc123firstname".
    EXPECT_EQ(MyPlayerPrefs::GetString("abc123firstname"), "Mira");
    // The value belongs to that save alone; the bare key stays unset.
    EXPECT_FALSE(MyPlayerPrefs::HasKey(K::PLAYER_FIRSTNAME));
}

TEST_F(StoredPreferences, StoredValuesOutliveTheRun) {
    testsupport::TempDir folder;
    // Set before the first write, so that the saved file lands in the temporary folder.
    engine::PlayerPrefs::SetDataFolder(folder.Path());
    MyPlayerPrefs::SetString(K::PLAYER_LANGUAGE, "PL");
    MyPlayerPrefs::SetInt(K::DEVICE_SOUND_MUTE, 1);
    ASSERT_TRUE(MyPlayerPrefs::Save());
    // Drops the values held in memory, so the reads below can only come from the disk.
    engine::PlayerPrefs::ReloadForTests();
    EXPECT_EQ(MyPlayerPrefs::GetString(K::PLAYER_LANGUAGE), "PL");
    EXPECT_EQ(MyPlayerPrefs::GetInt(K::DEVICE_SOUND_MUTE), 1);
    MyPlayerPrefs::DeleteAll();
    // Without this save the old file would still hold the language, and the reload would bring it
    // back.
    MyPlayerPrefs::Save();
    engine::PlayerPrefs::ReloadForTests();
    EXPECT_FALSE(MyPlayerPrefs::HasKey(K::PLAYER_LANGUAGE));
}

// A crash before the next pause or quit must not lose the player's save, its links or what was
// paid; the other values wait for the save.
TEST_F(StoredPreferences, TheSaveIdsLinksAndPurchaseStateReachTheDiskAtOnce) {
    testsupport::TempDir folder;
    engine::PlayerPrefs::SetDataFolder(folder.Path());
    struct Case {
        std::string key;
        bool atOnce;
    };
    // Two rows carry extra text around the key, a "2" after one and a save id before the other, so
    // comparing whole keys with the catalogue would miss them. The last two rows are the contrast:
    // they must be lost when no save was made.
    const Case cases[] = {
        {K::PLAYER_CURRENT_ID, true},   {K::PLAYER_LOCAL_ID, true},
        {K::PLAYER_FB_ID, true},        {std::string(K::PLAYER_APPLE_ID) + "2", true},
        {K::IAP_TOTAL_PURCHASES, true}, {K::PLAYER_PAYING_SESSION, true},
        {K::IAP_FIRST_PURCHASE, true},  {std::string("100001") + K::EARLYBIRD_ALREADY, true},
        {K::PLAYER_LANGUAGE, false},    {K::PLAYER_CHAPTER, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MyPlayerPrefs::SetInt(c.key, 7);
        engine::PlayerPrefs::ReloadForTests();  // as after a kill
        // For a key that waits, the reload loses the 7 and the default 0 comes back.
        EXPECT_EQ(MyPlayerPrefs::GetInt(c.key, 0), c.atOnce ? 7 : 0);
        // Replaces the integer with a text under the same key, so both setters are checked for the
        // immediate write.
        MyPlayerPrefs::SetString(c.key, "100001");
        engine::PlayerPrefs::ReloadForTests();
        EXPECT_EQ(MyPlayerPrefs::GetString(c.key), c.atOnce ? "100001" : "");
        // A key that waits has nothing on disk at this point, so there is no removal to check.
        if (!c.atOnce) continue;
        MyPlayerPrefs::DeleteKey(c.key);
        // If the removal stayed in memory only, this reload would bring the old value back.
        engine::PlayerPrefs::ReloadForTests();
        EXPECT_FALSE(MyPlayerPrefs::HasKey(c.key)) << "a removal too";
    }
}

// Two names with the same text would share one stored value, and writing one would overwrite the
// other. A new key has to be added to this list by hand to be covered.
TEST_F(StoredPreferences, CatalogueKeysAreDistinct) {
    const char* all[] = {K::DEVICE_REGISTER_PARAMETERS,
                         K::GDPR_TRACKING,
                         K::GDPR_MARKETING,
                         K::ADS_NEXT_INTERSTITIAL,
                         K::PLAYER_DONT_ASK_CONNECT,
                         K::PLAYER_CHAPTER,
                         K::APP_PERFORMANCE,
                         K::PLAYER_PAYING_SESSION,
                         K::PLAYER_INFO_SET,
                         K::PLAYER_LAUNCH_COUNT,
                         K::ADS_TOTAL_COUNT,
                         K::ADS_SESSION_COUNT,
                         K::ADS_ALREADY_WATCHED,
                         K::IAP_FIRST_PURCHASE,
                         K::IAP_TOTAL_PURCHASES,
                         K::SHOP_TOTAL_VISITS,
                         K::SHOP_LAST_ACTU,
                         K::SHOP_RATER,
                         K::NOTIF_LOCAL_PROMO,
                         K::PLAYER_FIRSTNAME,
                         K::PLAYER_NAME,
                         K::PLAYER_STORY_NAME,
                         K::PLAYER_IMAGEGAIN,
                         K::PLAYER_LOCAL_ID,
                         K::PLAYER_CURRENT_ID,
                         K::PLAYER_FB_ID,
                         K::PLAYER_APPLE_ID,
                         K::PLAYER_IP_LOCATION,
                         K::PLAYER_PARRAIN_ID,
                         K::PLAYER_NB_SCREENSHOTS,
                         K::PLAYER_FIRST_IDFA,
                         K::PLAYER_LANGUAGE,
                         K::PLAYER_TOTAL_PLAYTIME,
                         K::EARLYBIRD_CAN_SEE,
                         K::EARLYBIRD_ALREADY,
                         K::EARLYBIRD_END,
                         K::EARLYBIRD_NOTIF,
                         K::FB_USER_ID,
                         K::FB_USER_FULLNAME,
                         K::FB_USER_EMAIL,
                         K::APPLE_USER_ID,
                         K::APPLE_USER_FULLNAME,
                         K::APPLE_USER_EMAIL,
                         K::DEVICE_VIBRATION_MUTE,
                         K::DEVICE_SOUND_MUTE,
                         K::DEVICE_FIRST_ID,
                         K::DEVICE_FX_DISABLED,
                         K::AUTOBOT_AUTO_CLOSE_POPUP,
                         K::AUTOBOT_SPEED,
                         K::AUTOBOT_CHOICE_MODE,
                         K::AUTOBOT_SECRETSCENE_CHOICE_MODE,
                         K::TOKEN,
                         K::NAME,
                         K::EMAIL,
                         K::ID,
                         K::COUNT,
                         K::CHAPTER,
                         K::SEASON,
                         K::SEASON_CHAPTER,
                         K::EVENT_UNSET,
                         K::SIDE_STORY,
                         K::GP_GS,
                         K::GP_GS_ALREADY,
                         K::IOS_ACHIEVEMENTS_CACHE,
                         K::IOS_ACHIEVEMENTS_PROGRESS,
                         K::IOS_NOTIFICATION_CONTROLLER};
    // Copying into std::string compares the texts rather than the pointers, so a repeated text
    // makes the set smaller than the array.
    std::set<std::string> distinct(std::begin(all), std::end(all));
    EXPECT_EQ(distinct.size(), std::size(all));
    // These texts are the keys under which values are already stored on devices; changing one
    // would leave its old value unread, so they are compared letter for letter, odd spelling
    // included.
    EXPECT_STREQ(K::PLAYER_LANGUAGE, "langue");
    EXPECT_STREQ(K::GDPR_TRACKING, "GDPR:tracking");
    EXPECT_STREQ(K::EVENT_UNSET, "VarnservicesManager_QRXUnsentEvent");
}
