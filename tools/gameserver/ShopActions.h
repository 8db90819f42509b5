#pragma once
// The shop's side of the local game server:
// - the global reply keys of the connect reply and of "ts_nrj": "palier0" to "palier7",
//   "palier_early", "freebuy" ("0" while this save has a free pack to claim, else "1"),
//   "promo" "true" with "fin" and "timestamp" while an early-bird offer is set, "video_jour",
//   "minigame" and "pastille". Each is a test knob: set to any text (an unreadable value
//   included) or removed.
// - "free_buy": grants the offered free pack once per save and offer ("ok" "1", the pack's
//   energy as bonus), then "ok" "0". "promo", "fin" and "timestamp" may be set by hand too.
// - "/store/notify" (fields "id", "product", "transaction"): records a product this server sells
//   as bought by the save, once per transaction id, for good, and credits a tier's amount (or the
//   early-bird amount) to the save's bonus energy. A product it does not sell is answered "ok"
//   "0" and leaves its transaction id untouched. A bought side story, or the story pack for the
//   side stories, is answered as bought from then on (SessionActions).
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
class SideStorySource;

// A product id's key: what follows its last "." (the client prefixes the application id).
std::string ProductKey(const std::string& product);
// The story pack's key; the pack buys every side story that is not an event story.
inline constexpr const char* StoryPackKey = "stories_pack";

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
    // True for the products the server sells: the energy tiers, the early-bird pack, the secret
    // scene, the story pack and each side story's own product.
    static bool Sells(const std::string& product, const SideStorySource& sides);
    // Records the transaction for a product sold (kept in the saves' database, so across
    // restarts) and gives the energy it grants, if any. A product not sold: nothing recorded,
    // none. A transaction already credited: none.
    std::optional<int> TakeCredit(SaveStore& saves, const SideStorySource& sides, const std::string& saveId,
                                  const std::string& transaction, const std::string& product);

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::optional<std::string>> _keys;
    std::optional<int64_t> _offerEnd;
    int _freePack = 0;  // which offer; 0: none
    std::map<std::string, int> _claimed;
};

void AddShopActions(GameServer& server, const std::shared_ptr<SaveStore>& saves,
                    const std::shared_ptr<ShopBook>& shop,
                    const std::shared_ptr<const SideStorySource>& sides);

}  // namespace gameserver
