#pragma once
// The game-server actions as requests ready to post: the settings field naming the action, the
// fields it adds to the standard ones, and whether it carries the current save id. Builders take
// what only their caller knows; the interface language ("lg", "langue") and the device facts
// ("device", "os", "resolution") are read here. Optional fields ("story" outside the main story,
// "reset", "fbid", the old ids, "push_token") are left out when their condition is not met.
#include <memory>
#include <optional>
#include <string>

#include "engine/WebRequest.h"
#include "server/GetWWWCrypt.h"

class ServerRequest {
public:
    std::string url;
    GetWWWCrypt::Fields fields;
    bool addPlayerId = true;

    // Posts through the live client.
    std::shared_ptr<engine::WebRequest> Post(GetWWWCrypt::CallbackEventHandler callback,
                                             GetWWWCrypt::CallbackEventErrorHandler callbackError) const;

    // The ids of an earlier installation, sent by getid when asked for.
    struct OldIds {
        std::string idfa;       // advertising id ("" while the platform has not delivered it)
        std::string idfv;       // the device's unique identifier
        std::string idfaFirst;  // first advertising id ever seen
        std::string idfvFirst;  // first device id ever seen
    };

    static ServerRequest GetConfig();
    // "fbid" when given; otherwise the old ids when given. No save id: it is what this obtains.
    static ServerRequest GetId(const std::string& deviceId, std::optional<std::string> fbid,
                               std::optional<OldIds> oldIds);
    static ServerRequest Connect(const std::string& deviceId, int utcOffsetSeconds);
    static ServerRequest FbLink(std::string fbid);
    static ServerRequest AppleLink(std::string appleid);
    // Names the deleted profile's own save id instead of the current one.
    static ServerRequest Unlink(std::string saveId);
    static ServerRequest TokenSave(std::string tokenName, std::string tokenValue);
    static ServerRequest TokenGetAll();
    static ServerRequest AddParrain(std::string myId, std::string parrainId);
    static ServerRequest GetNbFilleul(std::string myId);
    static ServerRequest VideoDuJour();
    static ServerRequest TsNrj();
    static ServerRequest HistoireSpendEnergie(int chapitre, int scene, int phrase, std::string next,
                                              int story);
    static ServerRequest HistoireProgress(int story);
    static ServerRequest ChapterSet(int chapitre, int story, bool reset);
    static ServerRequest ChapterEnd(int story);
    static ServerRequest ImageGainUnlock(std::string image);
    static ServerRequest ImageGainGet();
    static ServerRequest GetFaq();
    static ServerRequest ViralPopup();
    static ServerRequest VideoEveryXHoursGet();
    static ServerRequest VideoEveryXHours();
    static ServerRequest FreeBuy();
    static ServerRequest CheckMiniGame();
    static ServerRequest SaveMiniGame(int turnNumber, int nrjWin);
    static ServerRequest ErrorLog(bool qrxConnect);
    static ServerRequest RegisterDevice(const std::string& deviceId, std::optional<std::string> pushToken);
    static ServerRequest Score();

    // Screen width, "x", screen height, in pixels.
    static std::string Resolution();
    // A UTC offset as whole hours truncated toward zero: +5:30 gives "5", -3:30 gives "-3".
    static std::string TimezoneText(int utcOffsetSeconds);
    static int LocalUtcOffsetSeconds();
};
