/*
 * Holds the strings under which the game's values are kept on the device, so that writers and
 * readers share one spelling. The text of a constant is what ties it to saved data: renaming a
 * constant is harmless, but changing its text leaves existing players' values under the old key.
 * Several texts differ from their constant's name, so search stored data by the text. The
 * constants are plain character pointers, so joining two of them needs a std::string on one side.
 */
#pragma once
// Every stored-preference key of the game, one constant a key. Per-save keys are the save id
// followed by the key; "_TOKEN", "_NAME", "_EMAIL", "_ID" and "_COUNT" follow a network's base
// key (and account index); "sidestory-" begins the side-story states.
class KorvPlayerPrefs {
public:
    static constexpr const char* DEVICE_REGISTER_PARAMETERS = "DeviceRegisterParameters";
    // KorvPlatformMain::Init tests whether this key exists, whatever its value: writing it marks
    // the consent question as answered.
    static constexpr const char* GDPR_TRACKING = "GDPR:tracking";
    // The start-up check does not look at this key, so storing it alone does not skip the
    // question.
    static constexpr const char* GDPR_MARKETING = "GDPR:marketing";
    static constexpr const char* ADS_NEXT_INTERSTITIAL = "NextCountForInterstitial";
    static constexpr const char* PLAYER_DONT_ASK_CONNECT = "DONT_ASK_CONNECT";
    static constexpr const char* PLAYER_CHAPTER = "chapitre";
    static constexpr const char* APP_PERFORMANCE = "performance";
    // Set back to 0 by the coordinator at each start.
    static constexpr const char* PLAYER_PAYING_SESSION = "playerPayingSession";
    // The name says SET, the text says Sent: 1 means that "player.info" has been sent, 0 or
    // absence that it is still due.
    static constexpr const char* PLAYER_INFO_SET = "Player_Info_Sent";
    // Holds the number the next start will read, one more than the running count once the
    // coordinator has woken. Absent means 1.
    static constexpr const char* PLAYER_LAUNCH_COUNT = "AppLaunchCount";
    static constexpr const char* ADS_TOTAL_COUNT = "adsTotalCount";
    static constexpr const char* ADS_SESSION_COUNT = "adsSessionCount";
    static constexpr const char* ADS_ALREADY_WATCHED = "adsAlreadyWatched";
    static constexpr const char* IAP_FIRST_PURCHASE = "FIRST_PURCHASE_COMPLETED";
    static constexpr const char* IAP_TOTAL_PURCHASES = "iapTotalPurchases";
    static constexpr const char* SHOP_TOTAL_VISITS = "shopTotalVisits";
    static constexpr const char* SHOP_LAST_ACTU = "last_actu";
    static constexpr const char* SHOP_RATER = "rater";
    static constexpr const char* NOTIF_LOCAL_PROMO = "local_notif_promo";
    static constexpr const char* PLAYER_FIRSTNAME = "firstname";
    static constexpr const char* PLAYER_NAME = "name";
    // The text bears no likeness to the constant's name, and existing saves depend on it as it
    // stands.
    static constexpr const char* PLAYER_STORY_NAME = "tavelle";
    static constexpr const char* PLAYER_IMAGEGAIN = "imagegain";
    static constexpr const char* PLAYER_LOCAL_ID = "PLAYER_LOCAL_ID";
    static constexpr const char* PLAYER_CURRENT_ID = "PLAYER_CURRENT_ID";
    // A different key from FB_USER_ID below; a value written under one is not found under the
    // other.
    static constexpr const char* PLAYER_FB_ID = "PLAYER_FB_ID";
    static constexpr const char* PLAYER_APPLE_ID = "PLAYER_APPLE_ID";
    // Holds a country code. LocationCheck does not store "unknown" here, and treats an empty or
    // "unknown" value as absent.
    static constexpr const char* PLAYER_IP_LOCATION = "PLAYER_PREFS_LOCATION_IP";
    static constexpr const char* PLAYER_PARRAIN_ID = "parrainId";
    static constexpr const char* PLAYER_NB_SCREENSHOTS = "nbScreenshot";
    static constexpr const char* PLAYER_FIRST_IDFA = "first_idfa";
    static constexpr const char* PLAYER_LANGUAGE = "langue";
    static constexpr const char* PLAYER_TOTAL_PLAYTIME = "playerTotalPlaytime";
    static constexpr const char* EARLYBIRD_CAN_SEE = "earlybird_can_see";
    static constexpr const char* EARLYBIRD_ALREADY = "earlybird_already";
    static constexpr const char* EARLYBIRD_END = "earlybird_fin";
    static constexpr const char* EARLYBIRD_NOTIF = "earlybird_notif";
    static constexpr const char* FB_USER_ID = "FB_UserId";
    static constexpr const char* FB_USER_FULLNAME = "FB_userFullName";
    static constexpr const char* FB_USER_EMAIL = "FB_userEmail";
    static constexpr const char* APPLE_USER_ID = "SIWA_UserId";
    static constexpr const char* APPLE_USER_FULLNAME = "SIWA_userFullName";
    static constexpr const char* APPLE_USER_EMAIL = "SIWA_userEmail";
    static constexpr const char* DEVICE_VIBRATION_MUTE = "vibration_mute";
    static constexpr const char* DEVICE_SOUND_MUTE = "sound_mute";
    static constexpr const char* DEVICE_FIRST_ID = "first_device_id";
    static constexpr const char* DEVICE_FX_DISABLED = "fx_disabled";
    static constexpr const char* AUTOBOT_AUTO_CLOSE_POPUP = "Autobot_is_auto_close_popup";
    static constexpr const char* AUTOBOT_SPEED = "Autobot_speed";
    static constexpr const char* AUTOBOT_CHOICE_MODE = "Autobot_normal_choice_mode";
    static constexpr const char* AUTOBOT_SECRETSCENE_CHOICE_MODE = "Autobot_secretscene_choice_mode";
    // This and the next four are endings, not whole keys; PLAYER_NAME, for instance, is a complete
    // key and unrelated to NAME.
    static constexpr const char* TOKEN = "_TOKEN";
    static constexpr const char* NAME = "_NAME";
    static constexpr const char* EMAIL = "_EMAIL";
    static constexpr const char* ID = "_ID";
    static constexpr const char* COUNT = "_COUNT";
    static constexpr const char* CHAPTER = "##chapter";
    static constexpr const char* SEASON = "##season";
    // Begins with the whole text of SEASON, so a search by that prefix finds both keys.
    static constexpr const char* SEASON_CHAPTER = "##season_chapter";
    static constexpr const char* EVENT_UNSET = "VarnservicesManager_QRXUnsentEvent";
    // The side-story text resources use the same prefix, but KorvLocalization spells it out
    // itself, so a change here does not reach them.
    static constexpr const char* SIDE_STORY = "sidestory-";
    static constexpr const char* GP_GS = "gpgs_SilentLoginMaybeAvailable";
    static constexpr const char* GP_GS_ALREADY = "gpgs_already2";
    // Keys of the other mobile platform's native-services package; nothing here reads them.
    static constexpr const char* IOS_ACHIEVEMENTS_CACHE = "iOSAchievementsCache";
    static constexpr const char* IOS_ACHIEVEMENTS_PROGRESS = "iOSAchievementsProgress";
    static constexpr const char* IOS_NOTIFICATION_CONTROLLER = "iOSNotificationController";
};
