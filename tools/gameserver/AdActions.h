#pragma once
// The actions of the rewarded videos, the cross-promotion and the card mini-game:
// - "videoEveryXHoursGet": "rv_xh_gain" (energy per video, VideoGain unless set), "rv_xh_disable" ("true"
// while
//   the offer is switched off, else "false") and "rv_xh_sec" (seconds until the next video by
//   the server clock, 0 when one may be watched).
// - "videoEveryXHours": the claim. Granted (the energy added to the save) only when a video may
//   be watched and the offer is on; the reply is the state after the claim. An early claim
//   grants nothing and answers the state as it stands.
// - "viralpopup": "imgPopup", the address of a picture this server serves at PromoPicturePath,
//   and "url", the promotion's link.
// - "checkMiniGame": "ok" "1" while the save has not played the mini-game this server day.
// - "saveMiniGame": once a server day; "nrj_win" must be "turnNumber" x 10 and "turnNumber" even
//   and from 0 up, and the prize is capped at MaxTurnNumber (a won game with five cards,
//   doubled); answers "ok" "1" and "energie_minijeu", the energy added to the save, or "ok" "0".
// Each action also obeys its test switches: refuse (its reply is "ok" "0" only), drop a key,
// make a value unreadable.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace gameserver {

class GameServer;
class SaveStore;

// What the ad actions keep, and their test switches. Thread-safe.
class AdBook {
public:
    static constexpr int VideoGain = 20;
    static constexpr int64_t DefaultVideoPeriodSeconds = int64_t{4} * 3600;
    static constexpr int GainPerTurn = 10;
    static constexpr int MaxTurnNumber = 20;
    static constexpr const char* PromoPicturePath = "/promo/more_games.png";
    static constexpr const char* DefaultPromoLink = "open://more_games";

    struct Switches {
        bool refuse = false;
        std::set<std::string> drop;
        std::set<std::string> unreadable;
    };

    void SetVideoPeriod(int64_t seconds);
    void SetVideoGain(int energy);
    void SetVideoOff(bool off);
    // The promotion answered: none of the picture or link leaves that key out.
    void SetPromo(std::optional<std::string> picture, std::optional<std::string> link);
    void SetSwitches(const std::string& action, Switches switches);
    void ClearSwitches();

    // Video claims granted and mini-game prizes granted, per save id.
    int VideoClaims(const std::string& saveId) const;
    std::optional<int> MiniGamePrize(const std::string& saveId) const;

    // Internals of the actions.
    int64_t VideoPeriod() const;
    int VideoGainNow() const;
    bool VideoOff() const;
    std::optional<int64_t> LastVideo(const std::string& saveId) const;
    void RecordVideo(const std::string& saveId, int64_t at);
    std::optional<int64_t> MiniGameDay(const std::string& saveId) const;
    void RecordMiniGame(const std::string& saveId, int64_t day, int prize);
    std::pair<std::optional<std::string>, std::optional<std::string>> Promo() const;
    Switches SwitchesFor(const std::string& action) const;

private:
    mutable std::mutex _mutex;
    int64_t _videoPeriod = DefaultVideoPeriodSeconds;
    int _videoGain = VideoGain;
    bool _videoOff = false;
    std::optional<std::string> _promoPicture = std::string(PromoPicturePath);
    std::optional<std::string> _promoLink = std::string(DefaultPromoLink);
    std::map<std::string, int64_t> _lastVideo;
    std::map<std::string, int> _videoClaims;
    std::map<std::string, int64_t> _miniGameDay;
    std::map<std::string, int> _miniGamePrize;
    std::map<std::string, Switches> _switches;
};

void AddAdActions(GameServer& server, std::shared_ptr<SaveStore> saves, std::shared_ptr<AdBook> ads);

}  // namespace gameserver
