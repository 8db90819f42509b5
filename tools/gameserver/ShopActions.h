#pragma once
// The shop's side of the local game server:
// - the global reply keys of the connect reply and of "ts_nrj": "palier0" to "palier7",
//   "palier_early", "freebuy" ("0" while this save has a free pack to claim, else "1"),
//   "promo" "true" with "fin" and "timestamp" while an early-bird offer is set, "video_jour",
//   "minigame" and "pastille". Each is a test knob: set to any text (an unreadable value
//   included) or removed.
// - "free_buy": grants the offered free pack once per save and offer ("ok" "1", the pack's
//   energy as bonus), then "ok" "0". "promo", "fin" and "timestamp" may be set by hand too.
// - "/store/notify" (fields "id", "product", "transaction"): credits the tier's amount (or the
//   early-bird amount) to the save's bonus energy, once per transaction id, for good.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace gameserver {

class GameServer;
class SaveStore;

// Thread-safe: tests turn the knobs while the server runs.
class ShopBook {
public:
    // The keys in the order they are added to a reply ("promo", "fin" and "timestamp" apart).
    static const std::vector<std::string>& Keys();
    static constexpr int FreePackEnergy = 50;

    ShopBook();
    // A reply key's text, or none to leave it out.
    void SetKey(const std::string& key, std::optional<std::string> value);
    std::optional<std::string> Key(const std::string& key) const;
    // An early-bird offer ending at `fin` (server seconds); none: no offer.
    void SetOffer(std::optional<int64_t> fin);
    // A new free pack for every save (each may claim it once); false: none offered.
    void SetFreePack(bool offered);

    // The global keys for this save, added to a reply; `now` is the server's clock.
    void AddKeys(engine::Json& reply, const std::string& saveId, int64_t now) const;
    // True when this save may claim the offered pack; marks it claimed.
    bool ClaimFreePack(const std::string& saveId);
    // The energy a product grants, or none; a transaction already credited (kept in the saves'
    // database, so across restarts): none.
    std::optional<int> TakeCredit(SaveStore& saves, const std::string& saveId, const std::string& transaction,
                                  const std::string& product);

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::optional<std::string>> _keys;
    std::optional<int64_t> _offerEnd;
    int _freePack = 0;  // which offer; 0: none
    std::map<std::string, int> _claimed;
};

void AddShopActions(GameServer& server, const std::shared_ptr<SaveStore>& saves,
                    const std::shared_ptr<ShopBook>& shop);

}  // namespace gameserver
