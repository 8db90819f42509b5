/*
 * Adds the shop's keys to two existing replies and installs the two handlers that grant energy,
 * the free pack's and the store notice's. Both ask ShopBook what is due and then write the save's
 * bonus through SaveStore. ShopBook's mutex guards the knobs, the offer and the claims, which live
 * in memory, while transactions are recorded by SaveStore. AddShopActions wraps the "connect" and
 * "ts_nrj" actions it finds when it is called, so it has to run after they are registered.
 */
#include "tools/gameserver/ShopActions.h"

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/SideStorySource.h"

namespace gameserver {

namespace {
// The energy tiers' products: "inapp1" to "inapp7".
bool IsTier(const std::string& key) {
    // The length test comes first: it makes key[5] valid and refuses "inapp10". "inapp0" is
    // refused too, so "palier0" has an amount but no product.
    return key.size() == 6 && key.starts_with("inapp") && key[5] >= '1' && key[5] <= '7';
}
}  // namespace

std::string ProductKey(const std::string& product) {
    size_t dot = product.rfind('.');
    return dot == std::string::npos ? product : product.substr(dot + 1);
}

const std::vector<std::string>& ShopBook::Keys() {
    // "freebuy" is listed although the constructor gives it no value: its absence from _keys is
    // what makes AddKeys work it out per save.
    static const std::vector<std::string> keys{"palier0",    "palier1",  "palier2", "palier3",      "palier4",
                                               "palier5",    "palier6",  "palier7", "palier_early", "freebuy",
                                               "video_jour", "minigame", "pastille"};
    return keys;
}

ShopBook::ShopBook() {
    // Tier 1 gives 100 for 0.99 and tier 2 220 for 1.99: +9 % at the catalogue's prices.
    const char* tiers[] = {"50", "100", "220", "600", "1300", "2800", "6000", "13000"};
    for (int i = 0; i < 8; ++i) _keys["palier" + std::to_string(i)] = tiers[i];
    _keys["palier_early"] = "500";
    _keys["video_jour"] = "0";
    _keys["minigame"] = "0";
    _keys["pastille"] = "0";
}

void ShopBook::SetKey(const std::string& key, std::optional<std::string> value) {
    std::lock_guard lock(_mutex);
    // A none is stored as an entry, not erased: for "freebuy" an entry holding none hides the key,
    // while no entry at all means a computed value.
    _keys[key] = std::move(value);
}

std::optional<std::string> ShopBook::Key(const std::string& key) const {
    std::lock_guard lock(_mutex);
    auto it = _keys.find(key);
    return it == _keys.end() ? std::nullopt : it->second;
}

void ShopBook::SetOffer(std::optional<int64_t> fin) {
    std::lock_guard lock(_mutex);
    _offerEnd = fin;
}

void ShopBook::SetFreePack(bool offered) {
    std::lock_guard lock(_mutex);
    // A call with true takes the next number, so a save that claimed offer 1 may claim offer 2.
    // Withdrawing goes back to 0 and the next offer is 1 again, so the claims are cleared too, or
    // an old claim on 1 would block it.
    _freePack = offered ? _freePack + 1 : 0;
    if (!offered) _claimed.clear();
}

void ShopBook::AddKeys(engine::Json& reply, const std::string& saveId, int64_t now) const {
    std::lock_guard lock(_mutex);
    for (const auto& key : Keys()) {
        auto it = _keys.find(key);
        if (it != _keys.end()) {
            if (it->second) reply[key] = *it->second;
        } else if (key == "freebuy") {
            // Not set by hand: what this save may claim.
            auto claimed = _claimed.find(saveId);
            const bool open = _freePack > 0 && (claimed == _claimed.end() || claimed->second != _freePack);
            reply[key] = open ? "0" : "1";
        }
    }
    if (_offerEnd) {
        reply["promo"] = "true";
        reply["fin"] = std::to_string(*_offerEnd);
        reply["timestamp"] = std::to_string(now);
    }
    // The offer's keys set by hand (an unreadable value, say) win over the offer's own.
    for (const char* key : {"promo", "fin", "timestamp"})
        if (auto it = _keys.find(key); it != _keys.end()) {
            // A none has to erase here, because the offer's block above may already have written
            // the key.
            if (it->second)
                reply[key] = *it->second;
            else
                reply.erase(key);
        }
}

bool ShopBook::ClaimFreePack(const std::string& saveId) {
    // Test and mark share one lock, so two simultaneous requests of the same save cannot both
    // claim the pack.
    std::lock_guard lock(_mutex);
    if (_freePack == 0 || saveId.empty()) return false;
    auto [it, added] = _claimed.emplace(saveId, _freePack);
    if (!added && it->second == _freePack) return false;
    it->second = _freePack;
    return true;
}

bool ShopBook::Sells(const std::string& product, const SideStorySource& sides) {
    const std::string key = ProductKey(product);
    if (IsTier(key) || key == "earlybird" || key == "secret2" || key == StoryPackKey) return true;
    // The comparison uses the part after the last dot, so an offer's "p" must be that suffix. A
    // "free" story is not for sale.
    for (const SideStoryOffer& offer : sides.Offers())
        if (offer.product && *offer.product != "free" && *offer.product == key) return true;
    return false;
}

std::optional<int> ShopBook::TakeCredit(SaveStore& saves, const SideStorySource& sides,
                                        const std::string& saveId, const std::string& transaction,
                                        const std::string& product) {
    // Looked up first: a notice for a product not sold must not use up its transaction id.
    if (transaction.empty() || !Sells(product, sides) || !saves.Credit(transaction, saveId, product))
        return std::nullopt;
    // "inapp3" reads "palier3", 600 unless the knob was changed. A side story, the story pack or
    // "secret2" reaches the last branch: its purchase is recorded by then, but it grants no
    // energy.
    const std::string key = ProductKey(product);
    std::string amountKey;
    if (key == "earlybird")
        amountKey = "palier_early";
    else if (IsTier(key))
        amountKey = "palier" + key.substr(5);
    else
        return std::nullopt;
    // Locked after saves.Credit, so the store is not called with the mutex held.
    std::lock_guard lock(_mutex);
    auto it = _keys.find(amountKey);
    if (it == _keys.end() || !it->second) return std::nullopt;
    return Whole(*it->second);
}

namespace {
engine::Json Ok(const char* value) {
    engine::Json reply = engine::Json::object();
    reply["ok"] = value;
    return reply;
}

// Adds the global keys to what an action answers.
Action WithKeys(Action inner, const std::shared_ptr<SaveStore>& saves,
                const std::shared_ptr<ShopBook>& shop) {
    return [inner = std::move(inner), saves, shop](const ActionRequest& request) {
        // The wrapped action runs first, so the keys land on its finished answer and replace
        // members of the same name. Without an action the reply holds just the keys.
        engine::Json reply = inner ? inner(request) : engine::Json::object();
        if (reply.is_object()) shop->AddKeys(reply, request.Value("id"), saves->Now());
        return reply;
    };
}
}  // namespace

void AddShopActions(GameServer& server, const std::shared_ptr<SaveStore>& saves,
                    const std::shared_ptr<ShopBook>& shop,
                    const std::shared_ptr<const SideStorySource>& sides) {
    for (const char* name : {"connect", "ts_nrj"})
        server.AddAction(name, WithKeys(server.ActionNamed(name), saves, shop));
    server.AddAction("free_buy", InOneTransaction(saves, [saves, shop](const ActionRequest& r) {
                         const std::string id = r.Value("id");
                         if (!shop->ClaimFreePack(id)) return Ok("0");
                         SaveState save = saves->Get(id);
                         saves->SetEnergy(id, save.energy,
                                          SaveStore::Sum(save.bonus, ShopBook::FreePackEnergy));
                         engine::Json reply = Ok("1");
                         // Added after the claim, so this reply already carries "freebuy" "1"
                         // unless that key was set by hand.
                         shop->AddKeys(reply, id, saves->Now());
                         return reply;
                     }));
    server.SetStoreNotify(InOneTransaction(saves, [saves, shop, sides](const ActionRequest& r) {
        const std::string id = r.Value("id");
        if (id.empty()) return Ok("0");
        const std::string product = r.Value("product");
        // Tested here as well as in TakeCredit, whose none does not tell an unsold product from
        // one that grants no energy.
        if (!ShopBook::Sells(product, *sides)) {
            engine::Json refused = Ok("0");
            refused["error"] = "no such product";
            return refused;
        }
        // Recorded in this request's transaction: the credit and its record commit together.
        auto amount = shop->TakeCredit(*saves, *sides, id, r.Value("transaction"), product);
        if (amount && *amount > 0) {
            SaveState save = saves->Get(id);
            saves->SetEnergy(id, save.energy, SaveStore::Sum(save.bonus, *amount));
        }
        return Ok("1");
    }));
}

}  // namespace gameserver
