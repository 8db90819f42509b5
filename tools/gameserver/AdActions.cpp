/*
 * Grants energy for watched videos and for a daily mini-game, and answers the cross-promotion
 * popup. AdBook keeps the settings and what has been claimed under one mutex, while the energy
 * itself lives in the SaveStore. AddAdActions registers the handlers, and each runs through
 * Switched, which may refuse it or alter its reply. A claim checks the book, adds the energy, then
 * records itself; AdBook locks per call only, so those steps hold together because
 * GameServer::Respond runs actions one at a time.
 */
#include "tools/gameserver/AdActions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Texture2D.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/SaveStore.h"

namespace gameserver {

// The period is read at each check, so a change also moves the wait of videos already recorded.
void AdBook::SetVideoPeriod(int64_t seconds) {
    std::lock_guard lock(_mutex);
    _videoPeriod = seconds;
}

void AdBook::SetVideoGain(int energy) {
    std::lock_guard lock(_mutex);
    _videoGain = energy;
}

int AdBook::VideoGainNow() const {
    std::lock_guard lock(_mutex);
    return _videoGain;
}

void AdBook::SetVideoOff(bool off) {
    std::lock_guard lock(_mutex);
    _videoOff = off;
}

void AdBook::SetPromo(std::optional<std::string> picture, std::optional<std::string> link) {
    std::lock_guard lock(_mutex);
    _promoPicture = std::move(picture);
    _promoLink = std::move(link);
}

void AdBook::SetSwitches(const std::string& action, Switches switches) {
    std::lock_guard lock(_mutex);
    _switches[action] = std::move(switches);
}

void AdBook::ClearSwitches() {
    std::lock_guard lock(_mutex);
    _switches.clear();
}

int AdBook::VideoClaims(const std::string& saveId) const {
    std::lock_guard lock(_mutex);
    auto found = _videoClaims.find(saveId);
    return found == _videoClaims.end() ? 0 : found->second;
}

// A game saved with "turnNumber" 0 gives 0 here; nullopt means that no game was recorded.
std::optional<int> AdBook::MiniGamePrize(const std::string& saveId) const {
    std::lock_guard lock(_mutex);
    auto found = _miniGamePrize.find(saveId);
    if (found == _miniGamePrize.end()) return std::nullopt;
    return found->second;
}

int64_t AdBook::VideoPeriod() const {
    std::lock_guard lock(_mutex);
    return _videoPeriod;
}

bool AdBook::VideoOff() const {
    std::lock_guard lock(_mutex);
    return _videoOff;
}

std::optional<int64_t> AdBook::LastVideo(const std::string& saveId) const {
    std::lock_guard lock(_mutex);
    auto found = _lastVideo.find(saveId);
    if (found == _lastVideo.end()) return std::nullopt;
    return found->second;
}

void AdBook::RecordVideo(const std::string& saveId, int64_t at) {
    std::lock_guard lock(_mutex);
    _lastVideo[saveId] = at;
    ++_videoClaims[saveId];
}

std::optional<int64_t> AdBook::MiniGameDay(const std::string& saveId) const {
    std::lock_guard lock(_mutex);
    auto found = _miniGameDay.find(saveId);
    if (found == _miniGameDay.end()) return std::nullopt;
    return found->second;
}

void AdBook::RecordMiniGame(const std::string& saveId, int64_t day, int prize) {
    std::lock_guard lock(_mutex);
    _miniGameDay[saveId] = day;
    _miniGamePrize[saveId] = prize;
}

std::pair<std::optional<std::string>, std::optional<std::string>> AdBook::Promo() const {
    std::lock_guard lock(_mutex);
    return {_promoPicture, _promoLink};
}

// Returns a copy, so a handler reads it without the lock; an action with no entry gets defaults
// that change nothing.
AdBook::Switches AdBook::SwitchesFor(const std::string& action) const {
    std::lock_guard lock(_mutex);
    auto found = _switches.find(action);
    return found == _switches.end() ? Switches{} : found->second;
}

namespace {
constexpr int64_t kDay = 86400;

engine::Json Refusal() {
    engine::Json reply = engine::Json::object();
    reply["ok"] = "0";
    return reply;
}

// The action's test switches: a refused action does nothing; the others alter its reply.
template <class Run>
engine::Json Switched(const AdBook& ads, const std::string& action, Run run) {
    // Taken once, so the refusal and the reply's changes follow the same setting even if a switch
    // is set meanwhile.
    const AdBook::Switches s = ads.SwitchesFor(action);
    // Tested before run(), so a refused claim adds no energy and records nothing.
    if (s.refuse) return Refusal();
    engine::Json reply = run();
    // The action has already taken effect here: only the reply changes. A key both dropped and
    // unreadable stays out, since contains() no longer finds it.
    for (const auto& key : s.drop) reply.erase(key);
    for (const auto& key : s.unreadable)
        if (reply.contains(key)) reply[key] = "x?";
    return reply;
}

// With the last video at 1000 and a period of 14400, 5000 gives 10400 seconds left; from 15400 on
// the result is 0, as it is for a save with no recorded video.
int64_t SecondsUntilVideo(const AdBook& ads, const std::string& id, int64_t now) {
    auto last = ads.LastVideo(id);
    if (!last) return 0;
    int64_t left = *last + ads.VideoPeriod() - now;
    return left > 0 ? left : 0;
}

engine::Json VideoState(const AdBook& ads, const std::string& id, int64_t now) {
    engine::Json reply = engine::Json::object();
    reply["rv_xh_gain"] = std::to_string(ads.VideoGainNow());
    reply["rv_xh_disable"] = ads.VideoOff() ? "true" : "false";
    reply["rv_xh_sec"] = std::to_string(SecondsUntilVideo(ads, id, now));
    return reply;
}

engine::Json ClaimVideo(SaveStore& saves, AdBook& ads, const ActionRequest& r) {
    const std::string id = r.Value("id");
    if (id.empty()) return Refusal();
    // One clock reading serves the check, the record and the reply, so a granted claim answers
    // with the full period, 14400 by default.
    const int64_t now = saves.Now();
    if (!ads.VideoOff() && SecondsUntilVideo(ads, id, now) == 0) {
        SaveState save = saves.Get(id);
        saves.SetEnergy(id, SaveStore::Sum(save.energy, ads.VideoGainNow()), save.bonus);
        ads.RecordVideo(id, now);
    }
    return VideoState(ads, id, now);
}

// BaseUrl() ends with a slash, so the leading one is cut to avoid two; a picture that does not
// start with a slash, or is empty, passes unchanged.
std::string PictureAddress(const GameServer& server, const std::string& picture) {
    if (picture.empty() || picture.front() != '/') return picture;
    return server.BaseUrl() + picture.substr(1);
}

engine::Json CrossPromo(const GameServer& server, const AdBook& ads) {
    engine::Json reply = engine::Json::object();
    auto [picture, link] = ads.Promo();
    if (picture) reply["imgPopup"] = PictureAddress(server, *picture);
    if (link) reply["url"] = *link;
    return reply;
}

engine::Json CheckMiniGame(SaveStore& saves, const AdBook& ads, const ActionRequest& r) {
    const std::string id = r.Value("id");
    engine::Json reply = engine::Json::object();
    // Days are whole multiples of 86400 on the store's clock: 86399 is day 0, 86400 day 1. A save
    // with no game has nullopt, which differs from any day.
    reply["ok"] = !id.empty() && ads.MiniGameDay(id) != saves.Now() / kDay ? "1" : "0";
    return reply;
}

engine::Json SaveMiniGame(SaveStore& saves, AdBook& ads, const ActionRequest& r) {
    const std::string id = r.Value("id");
    const int64_t today = saves.Now() / kDay;
    auto turns = Whole(r.Value("turnNumber"));
    auto win = Whole(r.Value("nrj_win"));
    // The order matters: both numbers are known to be present before they are dereferenced.
    if (id.empty() || ads.MiniGameDay(id) == today || !turns || !win || *turns < 0 || *turns % 2 != 0 ||
        *win != *turns * AdBook::GainPerTurn)
        return Refusal();
    // The check above uses the count as sent, the cap comes after: 24 turns must claim 240 and are
    // paid min(24, 20) x 10 = 200.
    const int prize = std::min(*turns, AdBook::MaxTurnNumber) * AdBook::GainPerTurn;
    SaveState save = saves.Get(id);
    saves.SetEnergy(id, SaveStore::Sum(save.energy, prize), save.bonus);
    // A game worth 0 is recorded too and uses up the day.
    ads.RecordMiniGame(id, today, prize);
    engine::Json reply = engine::Json::object();
    reply["ok"] = "1";
    reply["energie_minijeu"] = std::to_string(prize);
    return reply;
}

// A 600 x 314 picture in two colours, resized by the client to its popup.
std::string PromoPicture() {
    const int w = 600;
    const int h = 314;
    std::vector<engine::Color32> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] =
                x < w / 2 ? engine::Color32{40, 90, 160, 255} : engine::Color32{230, 180, 60, 255};
    auto png = engine::Texture2D(w, h, std::move(pixels)).EncodeToPNG();
    return std::string(png.begin(), png.end());
}
}  // namespace

void AddAdActions(GameServer& server, std::shared_ptr<SaveStore> saves, std::shared_ptr<AdBook> ads) {
    server.AddFile(AdBook::PromoPicturePath, "image/png", PromoPicture());
    server.AddAction("videoEveryXHoursGet", InOneTransaction(saves, [saves, ads](const ActionRequest& r) {
                         return Switched(*ads, r.action,
                                         [&] { return VideoState(*ads, r.Value("id"), saves->Now()); });
                     }));
    server.AddAction("videoEveryXHours", InOneTransaction(saves, [saves, ads](const ActionRequest& r) {
                         return Switched(*ads, r.action, [&] { return ClaimVideo(*saves, *ads, r); });
                     }));
    // Touches no save, so it needs no transaction. The address is built at each call, because the
    // port is known only once the server has bound it.
    server.AddAction("viralpopup", [&server, ads](const ActionRequest& r) {
        return Switched(*ads, r.action, [&] { return CrossPromo(server, *ads); });
    });
    server.AddAction("checkMiniGame", InOneTransaction(saves, [saves, ads](const ActionRequest& r) {
                         return Switched(*ads, r.action, [&] { return CheckMiniGame(*saves, *ads, r); });
                     }));
    server.AddAction("saveMiniGame", InOneTransaction(saves, [saves, ads](const ActionRequest& r) {
                         return Switched(*ads, r.action, [&] { return SaveMiniGame(*saves, *ads, r); });
                     }));
}

}  // namespace gameserver
