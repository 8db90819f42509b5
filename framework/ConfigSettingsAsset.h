#pragma once
// The build settings: test-build flag, names, version and identifier, the game server's
// address, feature switches, maintenance times, promotion, languages, credits, and the relative
// address of every game-server action. Loaded from the packaged settings data; the server
// configuration overrides a fixed set of fields once per run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "framework/SplashScreenCreditsAsset.h"

class UISpriteLinkerAsset;

// Every text field with its default, in the order the settings object holds them.
#define QUENDAL_CONFIG_URL_FIELDS(X)                                                              \
    X(URL_CONFIG, "gateway.php?action=config")                                                    \
    X(URL_AB_SHOP, "gateway.php?action=ab_get&ab_key=bank")                                       \
    X(URL_SHOP,                                                                                   \
      "Banque/web.php?user_id={USER_ID}&apps={APPS}&packageName={PACKAGE_NAME}&product={PRODUCT}" \
      "&histoire={HISTOIRE}&chapitre={CHAPITRE}&scene={SCENE}&phrase={PHRASE}")                   \
    X(URL_SCORE, "gateway.php?action=score")                                                      \
    X(URL_PLAYERID_GET, "gateway.php?action=getid")                                               \
    X(URL_TOKEN_SAVE, "gateway.php?action=token_save")                                            \
    X(URL_TOKEN_GET, "gateway.php?action=token_get")                                              \
    X(URL_TOKEN_GETALL, "gateway.php?action=token_getall")                                        \
    X(URL_PROGRESS, "gateway.php?action=progress")                                                \
    X(URL_STORY_PROGRESS, "gateway.php?action=histoire_progress")                                 \
    X(URL_IMAGE_UNLOCK, "gateway.php?action=imagegain_unlock")                                    \
    X(URL_IMAGE_UNLOCK_GET, "gateway.php?action=imagegain_get")                                   \
    X(URL_CHAPTER_SET, "gateway.php?action=chapter_set")                                          \
    X(URL_CHAPTER_COMPLETED, "gateway.php?action=chapter_end")                                    \
    X(URL_CHAPTER_REBOOT, "gateway.php?action=chapter_reboot")                                    \
    X(URL_SPEND_ENERGY, "gateway.php?action=histoire_spendenergie")                               \
    X(URL_FAQ, "gateway.php?action=getfaq")                                                       \
    X(URL_VIDEO_EVERY_X_HOURS, "gateway.php?action=videoEveryXHours")                             \
    X(URL_VIDEO_EVERY_X_HOURS_GET, "gateway.php?action=videoEveryXHoursGet")                      \
    X(URL_FREE_BUY, "gateway.php?action=free_buy")                                                \
    X(URL_ACTU, "gateway.php?action=actu")                                                        \
    X(URL_SECRETSCENE_AB_GET, "gateway.php?action=ab_get")                                        \
    X(URL_MINIGAME_CAN_PLAY, "gateway.php?action=checkMiniGame")                                  \
    X(URL_MINIGAME_SAVE, "gateway.php?action=saveMiniGame")                                       \
    X(URL_TIMESTAMP, "gateway.php?action=ts_nrj")                                                 \
    X(URL_SPONSOR_ADD, "gateway.php?action=addparrain")                                           \
    X(URL_GET_AFFILIATED_COUNT, "gateway.php?action=getnbfilleul")                                \
    X(URL_CONNECT, "gateway.php?action=connect")                                                  \
    X(URL_FACEBOOK_LINK, "gateway.php?action=fblink")                                             \
    X(URL_APPLE_LINK, "gateway.php?action=applelink")                                             \
    X(URL_UNLINK, "gateway.php?action=unlink")                                                    \
    X(URL_VIDEO_OF_THE_DAY, "gateway.php?action=videodujour")                                     \
    X(URL_NOTIFICATION_RESET, "gateway.php?action=pastille_clear")                                \
    X(URL_VIRAL_PROMOTE_APPS, "gateway.php?action=viralpopup")                                    \
    X(URL_ERROR_LOG, "gateway.php?action=error_log")                                              \
    X(REGISTER_DEVICE, "gateway.php?action=register_device")

class ConfigSettingsAsset {
public:
    // Set for the run by the command line (`play --test-build`): every settings data read from
    // then on says test build, as a test package would.
    static bool RunAsTestBuild;
    static void ResetForTests() { RunAsTestBuild = false; }

    bool testBuild = false;
    // The test-build flag as the settings were loaded, never changed by the switches below.
    bool testBuildAsLoaded = false;
    std::string appName = "Quendal";
    std::string appDisplayName = "Quendal";
    std::string bundleVersion;
    std::string bundleID = "com.brisel.quendal";
    std::string iosID;
    std::string merrowId = "???";
    std::string supportEmail = "support@quendal.example";
    std::string raterEmail = "feedback@quendal.example";
    std::string hostToUse;
    std::string host = "https://play.quendal.example/";
    bool adsEnabled = true;
    bool varnokHDKTEnabled = true;
    std::string hdkt;
    bool useFX = true;
    bool useHighlightCharacters = true;
    bool useLooks = true;
    bool useMinigame = false;
    int64_t maintenanceStartTimeStamp = -1;
    int64_t maintenanceEndTimeStamp = -1;
    bool iapPromo = false;
    float iapPromoFactor = 2;
    std::vector<std::string> languages;
    // The request-signing constant shared with the game server (30 printable ASCII characters).
    std::string cryptoKey;
    // Whole-request limit of a game-server request, in seconds (0: none); running out counts as
    // a transport failure, so a server that never answers cannot hang the game.
    float requestTimeoutSeconds = 30;
    // The largest reply body any request keeps, in bytes; a bigger reply is a transport failure,
    // so no reply can take the game's memory. Far above any real reply.
    uint64_t replyLimitBytes = uint64_t{64} << 20;
    SplashScreenCreditsAsset splashscreenCredits;
    // The skin table of the interface; the packaged data always gives one, possibly empty.
    std::shared_ptr<UISpriteLinkerAsset> uiSpriteLinker;
    // The store's page of an application, completed by the application identifier.
    std::string storePageUrl = "https://store.quendal.example/details?id=";
    // Root address of the publisher's share-link service (ends with "/"), and the maker's
    // developer page on the store (the "more games" link).
    std::string shareLinkRoot = "https://share.quendal.example/";
    std::string developerPageUrl = "https://store.quendal.example/developer?id=Brisel";
    // Base address of the publisher's game-configuration service, which answers the country
    // lookup; and that lookup's whole-request limit in seconds (0: none).
    std::string publisherConfigHost = "https://config.quendal.example/";
    float publisherConfigTimeoutSeconds = 10;
    // The publisher's push back end by environment (production, development; an empty
    // development host is the production one with "dev-" before its name), and the whole-request
    // limit of a registration in seconds (0: none).
    std::string merrowHost = "https://push.varnok.example/";
    std::string merrowDevHost;
    float merrowTimeoutSeconds = 30;

#define QUENDAL_DECLARE_URL(name, value) std::string name = value;
    QUENDAL_CONFIG_URL_FIELDS(QUENDAL_DECLARE_URL)
#undef QUENDAL_DECLARE_URL

    const std::string& Host() {
        hostToUse = host;
        return host;
    }
    const std::vector<std::string>& Languages() const {
        return languages;
    }
    bool AdsEnabled() const {
        return !testBuild;
    }

    // Override hooks of the device, Facebook and Apple identifiers; none in this build.
    std::optional<std::string> CustomID() const {
        return std::nullopt;
    }
    std::optional<std::string> CustomFacebookID() const {
        return std::nullopt;
    }
    std::optional<std::string> CustomAppleID() const {
        return std::nullopt;
    }

    // Reads the packaged settings data: every field present overrides its default; unknown
    // keys and values of the wrong kind are ignored.
    static std::shared_ptr<ConfigSettingsAsset> FromJson(const nlohmann::ordered_json& data);

    // The server configuration request; the callback follows in every outcome.
    void Init(const std::function<void()>& callback);

    // Applies a server configuration reply. Some keys change their setting only when present;
    // "hdkt", "minigame", "iapPromo", "iapPromoFactor" and the maintenance times fall back to
    // fixed values when absent, so every reply restates them.
    void SetValues(const nlohmann::ordered_json& reply);

    // Debug switches of the environment: every stored preference goes, the home scene reloads
    // and the save manager reads its (now empty) ids again. Refused, with a warning and false,
    // unless the settings were loaded as a test build, so a production package can never wipe
    // a player's saves.
    bool SwitchToPROD();
    bool SwitchToTest();

private:
    bool SwitchEnvironment(bool toTest);
};
