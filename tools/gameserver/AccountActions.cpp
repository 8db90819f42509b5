/*
 * Answers account requests by turning request fields into SaveStore calls and the results into
 * small JSON objects. AddAccountActions registers the handlers under their action names, each
 * wrapped in InOneTransaction, and all of them share one store. Flags and numbers are sent as
 * strings, and refusals come back as an ok of "0".
 */
#include "tools/gameserver/AccountActions.h"

#include "tools/gameserver/GameServer.h"

namespace gameserver {

namespace {
// The flag is the text "1" or "0", not a JSON boolean.
engine::Json Ok(bool ok) {
    engine::Json reply = engine::Json::object();
    reply["ok"] = ok ? "1" : "0";
    return reply;
}

engine::Json Link(SaveStore& saves, const ActionRequest& request, const char* field, Network network) {
    const std::string id = request.Value("id");
    const std::string account = request.Value(field);
    if (id.empty() || account.empty()) return Ok(false);
    // An account already held by another id is not moved: nothing is linked, and the reply
    // describes the owner's save. That reply has no "ok" key, which sets it apart from the other
    // outcomes.
    if (auto owner = saves.FindAccount(account, network); owner && *owner != id) {
        SaveState save = saves.Get(*owner);
        engine::Json reply = engine::Json::object();
        reply["accountId"] = save.id;
        reply["chapitre"] = std::to_string(save.position.chapitre);
        reply["season"] = "0";
        reply["season_chap"] = "0";
        reply["tk"] = engine::DumpJson(save.tokens);
        return reply;
    }
    // An id keeps its first account per network: if it holds "A", a request for "B" gets "0",
    // while "A" again passes. An id with no save skips this check and goes straight to linking.
    if (auto save = saves.Find(id)) {
        const std::string& linked = network == Network::Apple ? save->appleAccountId : save->accountId;
        if (!linked.empty() && linked != account) return Ok(false);
    }
    saves.Link(id, account, network);
    return Ok(true);
}

engine::Json TokenGetAll(SaveStore& saves, const ActionRequest& request) {
    const std::string id = request.Value("id");
    if (id.empty()) return Ok(false);
    engine::Json reply = engine::Json::object();
    reply["tk"] = engine::DumpJson(saves.Get(id).tokens);
    return reply;
}

engine::Json GetNbFilleul(SaveStore& saves, const ActionRequest& request) {
    engine::Json reply = engine::Json::object();
    reply["nb"] = std::to_string(saves.SponsoredCount(request.Value("MyId")));
    return reply;
}
}  // namespace

// Each lambda copies the shared_ptr, so the store lives as long as any registered handler does.
void AddAccountActions(GameServer& server, const std::shared_ptr<SaveStore>& saves) {
    server.AddAction("fblink", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return Link(*saves, r, "fbid", Network::Facebook);
                     }));
    server.AddAction("applelink", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return Link(*saves, r, "appleid", Network::Apple);
                     }));
    server.AddAction("unlink", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return Ok(saves->Remove(r.Value("id")));
                     }));
    server.AddAction("token_getall", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return TokenGetAll(*saves, r);
                     }));
    server.AddAction("addparrain", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return Ok(saves->AddSponsor(r.Value("MyId"), r.Value("ParrainId")));
                     }));
    server.AddAction("getnbfilleul", InOneTransaction(saves, [saves](const ActionRequest& r) {
                         return GetNbFilleul(*saves, r);
                     }));
}

}  // namespace gameserver
